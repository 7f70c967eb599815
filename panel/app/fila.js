// Methods of App: see app/controlador.js for how they are composed.
// The waiting queue as the screen, the log and the diagnosis see it.
import * as modelo from '../lib/fila.js';

// One refresh asks for the queue several times in a row (queue region, counters,
// empty-call text, log line, diagnosis). The result is kept only until the
// current task ends and only for the same list and unit filter, so every later
// call works it out afresh from the state.
function filaCalculada(app) {
  const { pacientes, painel, config } = app.state;
  const lista = Array.isArray(pacientes) ? pacientes : [];
  const filtro = modelo.textoFiltroUnidade(painel, config);
  const m = app._memoFila;
  if (m && m.lista === lista && m.tamanho === lista.length && m.filtro === filtro) return m.resultado;
  const resultado = modelo.calcularFila(lista, painel, config);
  app._memoFila = { lista, tamanho: lista.length, filtro, resultado };
  queueMicrotask(() => {
    if (app._memoFila?.resultado === resultado) app._memoFila = null;
  });
  return resultado;
}

export const metodosFila = {
  /** @returns {import('../lib/atendimentos.js').Atendimento[]} a new list, in display order */
  listaOrdenada() {
    return filaCalculada(this).fila.slice();
  },

  /** @returns {boolean} */
  filtroRelaxado() {
    return filaCalculada(this).relaxado;
  },

  /** @returns {import('../lib/fila.js').Contagem} */
  stats() {
    const { pacientes, painel, config } = this.state;
    const lista = Array.isArray(pacientes) ? pacientes : [];
    return modelo.stats(lista, painel, config, filaCalculada(this).fila);
  },

  /** @returns {import('../lib/fila.js').Diagnostico} */
  diagnostico() {
    const { pacientes, painel, config } = this.state;
    const lista = Array.isArray(pacientes) ? pacientes : [];
    return modelo.diagnostico(lista, painel, config, filaCalculada(this).fila.length);
  },

  /** The queue without a copy, for this controller's own renders (read only). */
  _filaAtual() {
    return filaCalculada(this).fila;
  },
};

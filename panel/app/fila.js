// The waiting queue as the screen, the log and the diagnosis see it, worked
// out from the state at each call (the render pass works it out once per draw).
import * as modelo from '../lib/fila.js';

/** @param {object} st the state record */
export function criarFila(st) {
  const pacientes = () => (Array.isArray(st.pacientes) ? st.pacientes : []);

  /** @returns {{fila: import('../lib/atendimentos.js').Atendimento[], relaxado: boolean}} */
  function filaDoEstado() {
    return modelo.calcularFila(pacientes(), st.painel, st.config);
  }

  /** @returns {import('../lib/atendimentos.js').Atendimento[]} a new list, in display order */
  function listaOrdenada() {
    return filaDoEstado().fila;
  }

  /** @returns {boolean} */
  function filtroRelaxado() {
    return filaDoEstado().relaxado;
  }

  /** @returns {import('../lib/fila.js').Contagem} */
  function stats() {
    return modelo.stats(pacientes(), st.painel, st.config, listaOrdenada());
  }

  /**
   * @param {number} [naFila] the queue's length, when already worked out
   * @returns {import('../lib/fila.js').Diagnostico}
   */
  function diagnostico(naFila) {
    return modelo.diagnostico(pacientes(), st.painel, st.config, naFila);
  }

  return { filaDoEstado, listaOrdenada, filtroRelaxado, stats, diagnostico };
}

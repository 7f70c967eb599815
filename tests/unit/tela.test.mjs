// The render pass: marks made before a draw are drawn once, in the fixed
// order; the queue is worked out once per draw and only for the parts drawn
// from it; a failing part does not keep the others from drawing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { criarTela } from '../../panel/app/tela.js';

/** Each part with the name of the renderer the panel gives it. */
const RENDERIZADORES = {
  cabecalho: 'renderHeader', layout: 'renderAppStyles', chamada: 'renderChamadaAtual', fila: 'renderFila',
  historico: 'renderHistorico', video: 'renderVideo', contador: 'renderContador', sync: 'renderSyncIndicator',
  overlay: 'renderOverlay', diag: 'renderDiag', logs: 'renderLogs',
};

/** A render pass over renderers that record their calls; draws run when `rodar()` is called. */
function montar(quebrados = []) {
  const chamadas = [];
  const erros = [];
  let filas = 0;
  const partes = Object.fromEntries(Object.entries(RENDERIZADORES).map(([parte, nome]) => {
    const renderizador = { [nome]: (calculo) => {
      chamadas.push(calculo ? `${nome} (fila ${calculo.fila.length})` : nome);
      if (quebrados.includes(nome)) throw new Error('quebrado');
    } }[nome];
    return [parte, renderizador];
  }));
  const agendados = [];
  const tela = criarTela({
    partes,
    filaDoEstado: () => { filas++; return { fila: [1, 2, 3], relaxado: false }; },
    agendar: (fn) => agendados.push(fn),
    consola: { error: (m) => erros.push(m) },
  });
  const rodar = () => { for (const fn of agendados.splice(0)) fn(); };
  return { tela, chamadas, erros, rodar, filas: () => filas, agendados };
}

test('marks before a draw are drawn once, in order, with the queue worked out once', () => {
  const casos = [
    ['the data of a refresh', ['sync', 'fila', 'contador', 'chamada', 'fila'],
      ['renderChamadaAtual (fila 3)', 'renderFila (fila 3)', 'renderContador (fila 3)', 'renderSyncIndicator (fila 3)'], 1],
    ['the overlay brings the logs tab parts', ['overlay'], ['renderOverlay (fila 3)', 'renderDiag (fila 3)', 'renderLogs (fila 3)'], 1],
    ['no part of the queue: it is not worked out', ['sync', 'historico'], ['renderHistorico', 'renderSyncIndicator'], 0],
  ];
  for (const [nome, marcas, esperado, filas] of casos) {
    const m = montar();
    for (const p of marcas) m.tela.marcar(p);
    assert.equal(m.agendados.length, 1, `${nome}: one draw scheduled`);
    m.rodar();
    assert.deepEqual(m.chamadas, esperado, nome);
    assert.equal(m.filas(), filas, nome);
    m.rodar();
    assert.equal(m.chamadas.length, esperado.length, `${nome}: nothing drawn twice`);
  }
});

test('a failing part is reported and the others still draw; a mark after a draw schedules the next', () => {
  const m = montar(['renderFila']);
  m.tela.marcarTudo();
  m.rodar();
  // The full render's order: the template is in place before the regions are filled.
  const ordem = ['renderHeader', 'renderAppStyles', 'renderChamadaAtual', 'renderFila', 'renderHistorico', 'renderVideo',
    'renderContador', 'renderSyncIndicator', 'renderOverlay', 'renderDiag', 'renderLogs'];
  assert.deepEqual(m.chamadas, ordem.map((nome) => `${nome} (fila 3)`));
  assert.equal(m.filas(), 1);
  assert.deepEqual(m.erros, ['renderFila falhou:']);
  m.tela.marcar('cabecalho');
  assert.equal(m.agendados.length, 1);
  m.rodar();
  assert.equal(m.chamadas.at(-1), 'renderHeader');
});

test('the full render is the one draw run at once: every part drawn now, and nothing left for the draw scheduled before', () => {
  const m = montar();
  m.tela.marcar('sync');
  m.tela.desenharTudo();
  assert.equal(m.chamadas.length, 11);
  assert.equal(m.chamadas.filter((c) => c.startsWith('renderSyncIndicator')).length, 1, 'a part marked before is drawn once');
  m.rodar();
  assert.equal(m.chamadas.length, 11);
});

// The one render pass. A change marks the parts of the screen it affects;
// one draw, scheduled once however many marks come before it, works the
// queue out once and runs each marked part's renderer, in a fixed order.
// The renderers are looked up on the controller at each draw, so one
// replaced there (a test, a person at the console) is the one drawn with.
import { rodarPasso } from '../lib/passo.js';

/**
 * The parts of the screen, in drawing order, each with the controller's
 * renderer that draws it. `renderTudo` draws them all in this order.
 */
export const PARTES = [
  ['cabecalho', 'renderHeader'],
  ['layout', 'renderAppStyles'],
  ['chamada', 'renderChamadaAtual'],
  ['fila', 'renderFila'],
  ['historico', 'renderHistorico'],
  ['video', 'renderVideo'],
  ['contador', 'renderContador'],
  ['sync', 'renderSyncIndicator'],
  ['overlay', 'renderOverlay'],
  ['diag', 'renderDiag'],
  ['logs', 'renderLogs'],
];

/** @typedef {'cabecalho'|'layout'|'chamada'|'fila'|'historico'|'video'|'contador'|'sync'|'overlay'|'diag'|'logs'} Parte */

/** The parts drawn from the queue: it is worked out once per draw, only when one of them is marked. */
const PARTES_DA_FILA = new Set(['chamada', 'fila', 'contador', 'diag']);

/** Drawing the overlay may show the logs tab: its parts are looked at too (they draw nothing while hidden). */
const PARTES_COM_O_OVERLAY = /** @type {Parte[]} */ (['diag', 'logs']);

/** What a refresh's new records change on the screen. */
export const PARTES_DOS_DADOS = /** @type {Parte[]} */ (['chamada', 'fila', 'contador', 'sync', 'diag']);

/**
 * @param {{painel: object, filaDoEstado: () => {fila: object[], relaxado: boolean}, agendar?: (fn: () => void) => void,
 *   consola?: Pick<Console, 'error'>}} deps the controller whose renderers draw, the queue worked out
 *   from the state, how a draw is scheduled (after the current task's own work) and where a failing part is reported
 */
export function criarTela({ painel, filaDoEstado, agendar = queueMicrotask, consola = console }) {
  /** @type {Set<Parte>} */
  const marcadas = new Set();
  let agendada = false;

  /**
   * Marks parts to be drawn at the next draw, scheduling it when none is.
   * @param {...Parte} partes
   */
  function marcar(...partes) {
    for (const p of partes) {
      marcadas.add(p);
      if (p === 'overlay') for (const q of PARTES_COM_O_OVERLAY) marcadas.add(q);
    }
    if (agendada || marcadas.size === 0) return;
    agendada = true;
    agendar(desenhar);
  }

  /** Every part marked. */
  function marcarTudo() {
    marcar(...PARTES.map(([p]) => p));
  }

  /** Draws the marked parts, each once; one failing part does not keep the others from drawing. */
  function desenhar() {
    agendada = false;
    if (marcadas.size === 0) return;
    const partes = new Set(marcadas);
    marcadas.clear();
    const calculo = [...partes].some((p) => PARTES_DA_FILA.has(p)) ? filaDoEstado() : undefined;
    for (const [parte, nome] of PARTES) {
      if (partes.has(parte)) rodarPasso(() => painel[nome](calculo), (e) => consola.error(`${nome} falhou:`, e));
    }
  }

  /** Draws every part now, in order (start-up, a new configuration). */
  function desenharTudo() {
    marcadas.clear();
    const calculo = filaDoEstado();
    for (const [, nome] of PARTES) rodarPasso(() => painel[nome](calculo), (e) => consola.error(`${nome} falhou:`, e));
  }

  return { marcar, marcarTudo, desenhar, desenharTudo };
}

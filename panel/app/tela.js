// The one render pass. A named change of the state (app/mudancas.js) marks
// the parts of the screen it affects; one draw, scheduled once however many
// marks come before it, works the queue out once and runs each marked part's
// renderer, in a fixed order.
// The renderers are handed in by reference (app/painel.js), one per part.
import { rodarPasso } from '../lib/passo.js';

/** The parts of the screen the full render draws, in its order. `renderTudo` draws them all in this order. */
export const ORDEM_DAS_PARTES = /** @type {const} */ ([
  'cabecalho', 'layout', 'chamada', 'fila', 'historico', 'video', 'contador', 'sync', 'overlay', 'diag', 'logs',
]);

/**
 * Every part in drawing order: the clock's box (drawn at each tick, its own
 * box only) and the call overlay (over everything) are drawn only when their
 * own change marks them.
 */
const ORDEM_DE_DESENHO = /** @type {const} */ (['relogio', ...ORDEM_DAS_PARTES, 'anuncio']);

/** @typedef {typeof ORDEM_DE_DESENHO[number]} Parte */

/**
 * Each part's renderer; those drawn from the queue receive it worked out.
 * @typedef {Record<Parte, (calculo?: {fila: object[], relaxado: boolean}) => unknown>} Renderizadores
 */

/** The parts drawn from the queue: it is worked out once per draw, only when one of them is marked. */
const PARTES_DA_FILA = new Set(['chamada', 'fila', 'contador', 'diag']);

/** Drawing the overlay may show the logs tab: its parts are looked at too (they draw nothing while hidden). */
const PARTES_COM_O_OVERLAY = /** @type {Parte[]} */ (['diag', 'logs']);

/** What a refresh's new records change on the screen. */
export const PARTES_DOS_DADOS = /** @type {Parte[]} */ (['chamada', 'fila', 'contador', 'sync', 'diag']);

/**
 * How a part is drawn: its renderer with the queue. The tests without a page
 * give their own, to see which parts are drawn without a document.
 * @param {Parte} _parte
 * @param {Renderizadores[Parte]} renderizador
 * @param {{fila: object[], relaxado: boolean}|undefined} calculo
 */
const desenharComRenderizador = (_parte, renderizador, calculo) => renderizador(calculo);

/**
 * @param {{partes: Renderizadores, filaDoEstado: () => {fila: object[], relaxado: boolean},
 *   agendar?: (fn: () => void) => void, consola?: Pick<Console, 'error'>,
 *   desenharParte?: typeof desenharComRenderizador}} deps each part's renderer, the queue worked out
 *   from the state, how a draw is scheduled (after the current task's own work), where a failing part is
 *   reported, and how one part is drawn
 */
export function criarTela({
  partes, filaDoEstado, agendar = queueMicrotask, consola = console, desenharParte = desenharComRenderizador,
}) {
  /** @type {Set<Parte>} */
  const marcadas = new Set();
  let agendada = false;

  /**
   * Marks parts to be drawn at the next draw, scheduling it when none is.
   * @param {...Parte} lista
   */
  function marcar(...lista) {
    for (const p of lista) {
      marcadas.add(p);
      if (p === 'overlay') for (const q of PARTES_COM_O_OVERLAY) marcadas.add(q);
    }
    if (agendada || marcadas.size === 0) return;
    agendada = true;
    agendar(desenhar);
  }

  /** Every part marked. */
  function marcarTudo() {
    marcar(...ORDEM_DAS_PARTES);
  }

  /** Draws one part; its failure is reported under its renderer's name and the others still draw. */
  function desenharUma(parte, calculo) {
    const renderizador = partes[parte];
    rodarPasso(() => desenharParte(parte, renderizador, calculo), (e) => consola.error(`${renderizador.name || parte} falhou:`, e));
  }

  /** Draws the marked parts, each once; one failing part does not keep the others from drawing. */
  function desenhar() {
    agendada = false;
    if (marcadas.size === 0) return;
    const marcadasAgora = new Set(marcadas);
    marcadas.clear();
    const calculo = [...marcadasAgora].some((p) => PARTES_DA_FILA.has(p)) ? filaDoEstado() : undefined;
    for (const parte of ORDEM_DE_DESENHO) if (marcadasAgora.has(parte)) desenharUma(parte, calculo);
  }

  /** Draws every part now, in order (start-up, a new configuration): all marked, and the one draw run at once. */
  function desenharTudo() {
    marcarTudo();
    desenhar();
  }

  return { marcar, marcarTudo, desenhar, desenharTudo };
}

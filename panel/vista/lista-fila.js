// The queue list. The panel polls every two seconds and the queue rarely
// changes between two answers, so cards whose content is unchanged are kept
// (only their position and wait text are updated) and the list is brought to
// the new order with as few moves as possible. Rebuilding thousands of cards
// at every refresh held the main thread for hundreds of milliseconds.
//
// A long queue that is new to the screen (the first answer after start-up, a
// change of unit) is still thousands of cards to build. The refresh builds
// the first `IMEDIATOS`, more than any screen shows, and the rest follow in
// short tasks of their own, appended in order, so the refresh never holds the
// main thread for long and the list is never out of order.
//
// A queue longer than any screen shows ends after `MAX_CARTOES` cards in one
// line counting the rest (lib/fila-visivel.js); the tasks below then only
// matter for a list drawn with a higher bound.
//
// Only the cards near the list's view are drawn: the others carry
// `fora-de-vista` (not displayed) until the list is scrolled or grown near
// them. The engine's own way of skipping far-off content
// (`content-visibility: auto`) re-measures every card on every frame after a
// change, and even cards whose content is skipped are still placed one by one
// when the queue moves: with thousands of cards, either cost more than the
// refresh itself.
import { cartaoFila, chaveConteudo, textosVariaveis } from './cartao-fila.js';
import { esperaDesde, lerDataHora } from '../lib/formatos.js';
import { comoTexto, textoTela } from '../lib/texto.js';
import { recorteDaFila, textoRestantes } from '../lib/fila-visivel.js';

/** @typedef {import('../lib/atendimentos.js').Atendimento} Atendimento */

/** Cards built within the refresh itself. */
export const IMEDIATOS = 100;
/** Cards built by each of the tasks that complete a longer list. */
const POR_TAREFA = 250;
/**
 * Cards drawn at first, and drawn more at a time whenever the list's view
 * comes near the last one drawn: two views of a large screen's list.
 */
const DESENHO_POR_VEZ = 25;
/** Class of a card not drawn, being far from the list's view. */
const FORA_DE_VISTA = 'fora-de-vista';

/**
 * A card of the list: the two texts that may change, the values they show
 * (compared here, so unchanged cards are not read back) and the start time
 * already read. `card` is null while the card waits to be built; `p` then
 * holds its attendance.
 * @typedef {object} Guardado
 * @property {HTMLElement|null} card
 * @property {Atendimento|null} p
 * @property {string} [chave] content key (`chaveConteudo`), once worked out
 * @property {string} dtInicio the start time's text
 * @property {number} [inicio] that text read (`lerDataHora`), once the card is built
 * @property {Text} [posicao]
 * @property {Text} [espera]
 * @property {string} [textoPosicao]
 * @property {string} [textoEspera]
 * @property {boolean} [oculto] whether the card carries `FORA_DE_VISTA`
 */

/**
 * What a list shows: every entry by id, the entries in order, the cards in
 * the list (those of a prefix of the entries), and the time the wait texts
 * are counted to.
 * @typedef {object} Desenho
 * @property {Map<string, Guardado>} porId
 * @property {Guardado[]} ordem
 * @property {HTMLElement[]} cartoes
 * @property {HTMLElement[]} filhos what the list holds: the cards, then `mais` once they are all in
 * @property {number} agoraTs
 * @property {number} revelados how many leading cards are drawn (the rest are `FORA_DE_VISTA`)
 * @property {boolean} parado completion given up: the list was given other content
 * @property {Array<() => void>} aoCompletar
 * @property {HTMLElement|null} mais the line counting the attendances without a card
 */

/** @type {WeakMap<HTMLElement, Desenho>} */
const desenhadas = new WeakMap();

/** Builds the card of `g` at position `i`, drawn when `i` is under `revelados`. */
function construir(doc, g, i, agoraTs, revelados) {
  g.chave ??= chaveConteudo(/** @type {Atendimento} */ (g.p));
  g.inicio ??= lerDataHora(g.dtInicio);
  const espera = esperaDesde(g.inicio, agoraTs);
  const card = cartaoFila(doc, /** @type {Atendimento} */ (g.p), i + 1, espera);
  const oculto = i >= revelados;
  if (oculto) card.classList.add(FORA_DE_VISTA);
  Object.assign(g, textosVariaveis(card), { card, p: null, textoPosicao: String(i + 1), textoEspera: ' ' + espera, oculto });
}

/** Marks the card of `g` as drawn or not. */
function ocultar(g, oculto) {
  if (g.oculto === oculto) return;
  g.oculto = oculto;
  /** @type {HTMLElement} */ (g.card).classList.toggle(FORA_DE_VISTA, oculto);
}

/**
 * The line after the last card counting the attendances without one, kept
 * from the last drawing when there was one; null when every attendance has
 * its card.
 */
function linhaDosRestantes(doc, antes, restantes) {
  if (restantes === 0) return null;
  const texto = textoRestantes(restantes);
  const linha = antes?.mais ?? doc.createElement('div');
  if (!antes?.mais) linha.className = 'fila-mais';
  if (linha.textContent !== texto) linha.textContent = texto;
  return linha;
}

/**
 * Makes `lista` hold one card per attendance of `filaToda`, in order,
 * position 1 first, with wait times as of `agoraTs`, up to `maximo` cards and
 * then one line counting the rest. Beyond the first `IMEDIATOS`, cards not
 * yet built are appended by later tasks (`filaCompleta`).
 * @param {HTMLElement} lista
 * @param {Atendimento[]} filaToda
 * @param {number} agoraTs
 * @param {{maximo?: number}} [opcoes] the most cards drawn (`MAX_CARTOES`)
 */
export function preencherFila(lista, filaToda, agoraTs, { maximo } = {}) {
  const doc = lista.ownerDocument;
  const antes = desenhadas.get(lista);
  const { cartoes: fila, restantes } = recorteDaFila(filaToda, maximo);
  const mais = linhaDosRestantes(doc, antes, restantes);
  const revelados = antes?.revelados ?? DESENHO_POR_VEZ;
  const porId = new Map();
  /** @type {Guardado[]} */
  const ordem = new Array(fila.length);
  let mantidos = 0;
  for (let i = 0; i < fila.length; i++) {
    const p = fila[i];
    const id = textoTela(p.id_atendimento);
    const unico = id !== '' && !porId.has(id);
    const dtInicio = comoTexto(p.dt_inicio);
    let g = unico ? antes?.porId.get(id) : undefined;
    if (g && (g.chave ??= chaveConteudo(/** @type {Atendimento} */ (g.p))) === chaveConteudo(p)) {
      if (g.dtInicio !== dtInicio) {
        g.dtInicio = dtInicio;
        g.inicio = g.card ? lerDataHora(dtInicio) : undefined;
      }
      if (g.card) {
        const textoPosicao = String(i + 1);
        const textoEspera = ' ' + esperaDesde(g.inicio, agoraTs);
        if (g.textoPosicao !== textoPosicao) g.posicao.data = g.textoPosicao = textoPosicao;
        if (g.textoEspera !== textoEspera) g.espera.data = g.textoEspera = textoEspera;
        ocultar(g, i >= revelados);
        mantidos++;
      } else {
        g.p = p;
      }
    } else {
      // The key and the start time are worked out when the card is built:
      // most of a long new queue is built in later tasks.
      g = { card: null, p, chave: undefined, dtInicio, inicio: undefined };
    }
    if (!g.card && i < IMEDIATOS) construir(doc, g, i, agoraTs, revelados);
    if (unico) porId.set(id, g);
    ordem[i] = g;
  }
  // A few new cards past the head (patients arriving at the end of a long
  // queue) are built at once: deferring them would take every kept card after
  // them out of the list until they are built.
  const faltam = [];
  for (let i = IMEDIATOS; i < ordem.length && faltam.length <= POR_TAREFA; i++) if (!ordem[i].card) faltam.push(i);
  if (faltam.length <= POR_TAREFA) for (const i of faltam) construir(doc, ordem[i], i, agoraTs, revelados);

  let mostrados = 0;
  while (mostrados < ordem.length && ordem[mostrados].card) mostrados++;
  const cartoes = ordem.slice(0, mostrados).map((g) => /** @type {HTMLElement} */ (g.card));
  // The count of the rest comes last, and only once every card is in.
  const filhos = mais && mostrados === ordem.length ? [...cartoes, mais] : cartoes;
  if (mantidos === 0) {
    const fragmento = doc.createDocumentFragment();
    for (const filho of filhos) fragmento.appendChild(filho);
    lista.replaceChildren(fragmento);
  } else if (!(antes && mesmaOrdem(lista, antes.filhos, filhos))) {
    reordenar(lista, filhos);
  }
  const desenho = {
    porId, ordem, cartoes, filhos, mais, agoraTs, revelados, parado: false, aoCompletar: antes?.aoCompletar ?? [],
  };
  desenhadas.set(lista, desenho);
  vigiar(lista);
  revelarPerto(lista, desenho);
  if (mostrados < ordem.length) agendar(() => continuar(lista, desenho));
  else concluir(desenho);
}

/**
 * Resolves once `lista` holds every card of its last queue (at once when it
 * does already, or when the list has been given other content since).
 * @param {HTMLElement} lista
 * @returns {Promise<void>}
 */
export function filaCompleta(lista) {
  const desenho = desenhadas.get(lista);
  if (!desenho || desenho.parado || desenho.cartoes.length === desenho.ordem.length) return Promise.resolve();
  return new Promise((ok) => desenho.aoCompletar.push(ok));
}

function concluir(desenho) {
  for (const ok of desenho.aoCompletar.splice(0)) ok();
}

/** One task of completing the list: the next cards built and appended, in order. */
function continuar(lista, desenho) {
  const { ordem, cartoes } = desenho;
  // A later refresh redraws the list itself; other content (the empty queue)
  // ends the completion, and the next queue builds what is missing.
  if (desenhadas.get(lista) !== desenho) return;
  if (lista.lastElementChild !== (cartoes.at(-1) ?? null)) {
    desenho.parado = true;
    concluir(desenho);
    return;
  }
  const doc = lista.ownerDocument;
  const fragmento = doc.createDocumentFragment();
  let construidos = 0;
  let i = cartoes.length;
  for (; i < ordem.length && construidos < POR_TAREFA; i++) {
    const g = ordem[i];
    if (!g.card) {
      construir(doc, g, i, desenho.agoraTs, desenho.revelados);
      construidos++;
    }
    cartoes.push(/** @type {HTMLElement} */ (g.card));
    fragmento.appendChild(/** @type {HTMLElement} */ (g.card));
  }
  if (i === ordem.length && desenho.mais) fragmento.appendChild(desenho.mais);
  lista.appendChild(fragmento);
  desenho.filhos = desenho.mais && i === ordem.length ? [...cartoes, desenho.mais] : cartoes;
  revelarPerto(lista, desenho);
  if (i < ordem.length) agendar(() => continuar(lista, desenho));
  else concluir(desenho);
}

/** Lists whose scrolling and size are followed. */
const vigiadas = new WeakSet();

/**
 * Draws the cards a scroll or a larger view brings near, from then on. A list
 * scrolled back to its start draws only its head again, so that a queue once
 * scrolled through is not drawn whole at every refresh after.
 */
function vigiar(lista) {
  if (vigiadas.has(lista)) return;
  vigiadas.add(lista);
  const rever = (noInicio) => {
    const desenho = desenhadas.get(lista);
    if (!desenho) return;
    if (noInicio) recolher(desenho);
    revelarPerto(lista, desenho);
  };
  lista.addEventListener('scroll', () => rever(lista.scrollTop === 0 && lista.scrollLeft === 0), { passive: true });
  const Observador = lista.ownerDocument.defaultView?.ResizeObserver;
  if (Observador) new Observador(() => rever(false)).observe(lista);
}

/** Leaves only the head of the list drawn. */
function recolher(desenho) {
  const { ordem } = desenho;
  const ate = Math.min(desenho.revelados, ordem.length);
  for (let i = DESENHO_POR_VEZ; i < ate; i++) if (ordem[i].card) ocultar(ordem[i], true);
  desenho.revelados = DESENHO_POR_VEZ;
}

/**
 * Draws more cards, `DESENHO_POR_VEZ` at a time, while the last one drawn is within
 * one view of the list's visible part (below it, or right of it when the list
 * runs sideways). A list not displayed draws nothing more.
 */
function revelarPerto(lista, desenho) {
  const { ordem, cartoes } = desenho;
  if (cartoes.length <= desenho.revelados || cartoes.at(-1)?.parentNode !== lista) return;
  const vista = lista.getBoundingClientRect();
  if (vista.width === 0 && vista.height === 0) return;
  while (desenho.revelados < cartoes.length) {
    const ultimo = cartoes[desenho.revelados - 1].getBoundingClientRect();
    if (ultimo.top > vista.bottom + vista.height || ultimo.left > vista.right + vista.width) return;
    const ate = Math.min(cartoes.length, desenho.revelados + DESENHO_POR_VEZ);
    for (let i = desenho.revelados; i < ate; i++) ocultar(ordem[i], false);
    desenho.revelados = ate;
  }
}

/**
 * Runs `fn` in a task of its own, after the current one and any input or
 * frame waiting. A message, not a timer: it runs whatever the timers do.
 */
function agendar(fn) {
  const canal = new MessageChannel();
  canal.port1.onmessage = () => {
    canal.port1.close();
    fn();
  };
  canal.port2.postMessage(null);
}

/** Whether the list still shows exactly the cards `anterior` and they are `cartoes`. */
function mesmaOrdem(lista, anterior, cartoes) {
  if (anterior.length !== cartoes.length || lista.childElementCount !== cartoes.length) return false;
  if (lista.firstElementChild !== (cartoes[0] ?? null)) return false;
  for (let i = 0; i < cartoes.length; i++) if (anterior[i] !== cartoes[i]) return false;
  return true;
}

/** Brings the children of `lista` to exactly `cartoes`, moving as few as it can. */
function reordenar(lista, cartoes) {
  const ficam = new Set(cartoes);
  let atual = lista.firstChild;
  const descartar = () => {
    while (atual && !ficam.has(atual)) {
      const proximo = atual.nextSibling;
      atual.remove();
      atual = proximo;
    }
  };
  for (const card of cartoes) {
    descartar();
    if (atual === card) atual = atual.nextSibling;
    else lista.insertBefore(card, atual);
  }
  descartar();
}

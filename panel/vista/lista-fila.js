// The queue list. The panel polls every two seconds and the queue rarely
// changes between two answers, so cards whose content is unchanged are kept
// (only their position and wait text are updated) and the list is brought to
// the new order with as few moves as possible. Rebuilding thousands of cards
// at every refresh held the main thread for hundreds of milliseconds.
import { cartaoFila, chaveConteudo, textosVariaveis } from './cartao-fila.js';
import { esperaDesde, lerDataHora } from '../lib/formatos.js';
import { comoTexto, textoTela } from '../lib/texto.js';

/** @typedef {import('../lib/atendimentos.js').Atendimento} Atendimento */

/**
 * A card kept for the next refresh: the two texts that may change, the values
 * they show (compared here, so unchanged cards are not read back) and the
 * start time already read.
 * @typedef {object} Guardado
 * @property {HTMLElement} card
 * @property {string} chave content key (`chaveConteudo`)
 * @property {string} dtInicio the start time's text
 * @property {number} inicio that text read (`lerDataHora`)
 * @property {Text} posicao
 * @property {Text} espera
 * @property {string} textoPosicao
 * @property {string} textoEspera
 */

/** @type {WeakMap<HTMLElement, {porId: Map<string, Guardado>, ordem: HTMLElement[]}>} */
const desenhadas = new WeakMap();

/**
 * Makes `lista` hold one card per attendance of `fila`, in order, position 1
 * first, with wait times as of `agoraTs`.
 * @param {HTMLElement} lista
 * @param {Atendimento[]} fila
 * @param {number} agoraTs
 */
export function preencherFila(lista, fila, agoraTs) {
  const doc = lista.ownerDocument;
  const antes = desenhadas.get(lista);
  const porId = new Map();
  const ordem = new Array(fila.length);
  let mantidos = 0;
  for (let i = 0; i < fila.length; i++) {
    const p = fila[i];
    const id = textoTela(p.id_atendimento);
    const unico = id !== '' && !porId.has(id);
    const chave = chaveConteudo(p);
    const dtInicio = comoTexto(p.dt_inicio);
    const textoPosicao = String(i + 1);
    let g = unico ? antes?.porId.get(id) : undefined;
    if (g && g.chave === chave) {
      if (g.dtInicio !== dtInicio) {
        g.dtInicio = dtInicio;
        g.inicio = lerDataHora(dtInicio);
      }
      const textoEspera = ' ' + esperaDesde(g.inicio, agoraTs);
      if (g.textoPosicao !== textoPosicao) g.posicao.data = g.textoPosicao = textoPosicao;
      if (g.textoEspera !== textoEspera) g.espera.data = g.textoEspera = textoEspera;
      mantidos++;
    } else {
      const inicio = lerDataHora(dtInicio);
      const espera = esperaDesde(inicio, agoraTs);
      const card = cartaoFila(doc, p, i + 1, espera);
      g = { card, chave, dtInicio, inicio, ...textosVariaveis(card), textoPosicao, textoEspera: ' ' + espera };
    }
    if (unico) porId.set(id, g);
    ordem[i] = g.card;
  }
  desenhadas.set(lista, { porId, ordem });

  if (mantidos === 0) {
    const fragmento = doc.createDocumentFragment();
    for (const card of ordem) fragmento.appendChild(card);
    lista.replaceChildren(fragmento);
  } else if (!(antes && mesmaOrdem(lista, antes.ordem, ordem))) {
    reordenar(lista, ordem);
  }
}

/** Whether the list still shows exactly the cards of `anterior` and they are those of `nova`. */
function mesmaOrdem(lista, anterior, nova) {
  if (anterior.length !== nova.length || lista.childElementCount !== nova.length) return false;
  if (lista.firstElementChild !== nova[0]) return false;
  for (let i = 0; i < nova.length; i++) if (anterior[i] !== nova[i]) return false;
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

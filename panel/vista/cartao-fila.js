// Queue cards. A card is cloned from a prepared skeleton and filled with text
// nodes: a queue may hold thousands of cards, and cloning is much cheaper than
// building each element anew.
import { classeRisco, classeTag, statusCurto, partesDoCartao } from '../lib/formatos.js';
import { el, comIcone, texto } from './marcacao.js';
import { comoTexto } from '../lib/texto.js';

/** @typedef {import('../lib/atendimentos.js').Atendimento} Atendimento */

const moldes = new WeakMap();

/**
 * The card skeleton: card > pos, info > (nome, detalhes > wait chip),
 * direita > tag, with an empty text node wherever a text goes, and the badges
 * and chips cloned into it. Filling is done through `firstChild`/`nextSibling`
 * and text nodes' `data`: thousands of cards are built at once.
 */
function molde(doc) {
  let m = moldes.get(doc);
  if (m) return m;
  const comTexto = (e) => {
    e.append(doc.createTextNode(''));
    return e;
  };
  const card = el(doc, 'div', 'card');
  const info = el(doc, 'div', 'card-info');
  const detalhes = el(doc, 'div', 'card-detalhes');
  detalhes.append(comIcone(el(doc, 'span'), 'fas fa-clock', ''));
  info.append(comTexto(el(doc, 'div', 'card-nome')), detalhes);
  const direita = el(doc, 'div', 'card-direita');
  direita.append(comTexto(el(doc, 'div', 'status-tag')));
  card.append(comTexto(el(doc, 'div', 'card-pos')), info, direita);
  m = {
    card,
    idoso: comIcone(el(doc, 'span', 'idoso-badge'), 'fas fa-star', ''),
    gestante: el(doc, 'span', 'badge-extra', '🤰 gestante'),
    chip: comTexto(el(doc, 'span')),
  };
  moldes.set(doc, m);
  return m;
}

/** A detail chip "· texto" from the skeleton. */
function chip(m, texto) {
  const c = m.chip.cloneNode(true);
  c.firstChild.data = '· ' + texto;
  return c;
}

/**
 * One queue card.
 * @param {Document} doc
 * @param {Atendimento} p
 * @param {number} posicao 1 for the first card
 * @param {string} espera the wait text (`tempoEspera`)
 * @returns {HTMLElement}
 */
export function cartaoFila(doc, p, posicao, espera) {
  const m = molde(doc);
  const card = /** @type {HTMLElement} */ (m.card.cloneNode(true));
  card.className = 'card ' + classeRisco(p);
  card.setAttribute('data-id', texto(p.id_atendimento));
  const pos = card.firstChild;
  const info = pos.nextSibling;
  const direita = info.nextSibling;
  pos.firstChild.data = String(posicao);
  const nome = info.firstChild;
  const detalhes = nome.nextSibling;
  nome.firstChild.data = texto(p.nome_paciente);

  const partes = partesDoCartao(p);
  if (partes.idoso) {
    const badge = m.idoso.cloneNode(true);
    badge.lastChild.data = ' ' + texto(p.idade) + 'a';
    nome.appendChild(badge);
  }
  if (partes.gestante) nome.appendChild(m.gestante.cloneNode(true));

  detalhes.firstChild.lastChild.data = ' ' + espera;
  if (partes.idade) detalhes.appendChild(chip(m, texto(p.idade) + 'a'));
  if (partes.risco) detalhes.appendChild(chip(m, texto(p.classificacao_risco)));
  if (partes.tipo) detalhes.appendChild(chip(m, texto(p.tipo_atendimento)));

  const tag = direita.firstChild;
  tag.className = 'status-tag ' + classeTag(p);
  tag.firstChild.data = statusCurto(p.status_atendimento);
  return card;
}

/** A field as it enters the content key: its kind and its text. */
const campo = (v) => (typeof v === 'string' ? v : typeof v + comoTexto(v));

/**
 * A key of the fields a card is drawn from, apart from its position and wait
 * text: two attendances with the same key draw the same card, so a card can
 * be kept from one refresh to the next.
 * @param {Atendimento} p
 * @returns {string}
 */
export function chaveConteudo(p) {
  return campo(p.id_atendimento) + '\u0000' + campo(p.nome_paciente) + '\u0000' + campo(p.idade) + '\u0000'
    + campo(p.classificacao_risco) + '\u0000' + campo(p.tipo_atendimento) + '\u0000' + campo(p.status_atendimento);
}

/**
 * The text nodes of a card made by `cartaoFila` that change while its content
 * stays: the position and the wait text.
 * @param {HTMLElement} card
 * @returns {{posicao: Text, espera: Text}}
 */
export function textosVariaveis(card) {
  const pos = card.firstChild;
  const relogio = pos.nextSibling.firstChild.nextSibling.firstChild;
  return { posicao: /** @type {Text} */ (pos.firstChild), espera: /** @type {Text} */ (relogio.lastChild) };
}

// Queue cards. A card is cloned from a prepared skeleton and filled with text
// nodes: the queue is rebuilt whole at every refresh and may hold thousands of
// cards, and cloning is much cheaper than building each element anew.
import { classeRisco, classeTag, statusCurto, partesDoCartao } from '../lib/formatos.js';
import { el, comIcone, texto } from './marcacao.js';

/** @typedef {import('../lib/atendimentos.js').Atendimento} Atendimento */

const moldes = new WeakMap();

/** The card skeleton: card > pos, info > (nome, detalhes > wait chip), direita > tag. */
function molde(doc) {
  let m = moldes.get(doc);
  if (m) return m;
  const card = el(doc, 'div', 'card');
  const info = el(doc, 'div', 'card-info');
  const detalhes = el(doc, 'div', 'card-detalhes');
  detalhes.append(comIcone(el(doc, 'span'), 'fas fa-clock', ''));
  info.append(el(doc, 'div', 'card-nome'), detalhes);
  const direita = el(doc, 'div', 'card-direita');
  direita.append(el(doc, 'div', 'status-tag'));
  card.append(el(doc, 'div', 'card-pos'), info, direita);
  const idoso = comIcone(el(doc, 'span', 'idoso-badge'), 'fas fa-star', '');
  m = { card, idoso };
  moldes.set(doc, m);
  return m;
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
  const [pos, info, direita] = card.children;
  pos.textContent = String(posicao);
  const [nome, detalhes] = info.children;
  nome.textContent = texto(p.nome_paciente);

  const partes = partesDoCartao(p);
  if (partes.idoso) {
    const badge = m.idoso.cloneNode(true);
    badge.lastChild.data = ' ' + texto(p.idade) + 'a';
    nome.append(badge);
  }
  if (partes.gestante) nome.append(el(doc, 'span', 'badge-extra', '🤰 gestante'));

  detalhes.firstChild.lastChild.data = ' ' + espera;
  if (partes.idade) detalhes.append(el(doc, 'span', '', '· ' + texto(p.idade) + 'a'));
  if (partes.risco) detalhes.append(el(doc, 'span', '', '· ' + texto(p.classificacao_risco)));
  if (partes.tipo) detalhes.append(el(doc, 'span', '', '· ' + texto(p.tipo_atendimento)));

  const tag = direita.firstChild;
  tag.className = 'status-tag ' + classeTag(p);
  tag.textContent = statusCurto(p.status_atendimento);
  return card;
}

// Small pieces of generated markup of the panel regions, built as DOM nodes so
// every value from the cloud lands as text. The server's custom style sheet
// targets these element kinds and classes.
import { textoTela } from '../lib/texto.js';

/**
 * @param {Document} doc
 * @param {string} tag
 * @param {string} [classes]
 * @param {string} [texto]
 */
export function el(doc, tag, classes, texto) {
  const e = doc.createElement(tag);
  if (classes) e.className = classes;
  if (texto !== undefined) e.textContent = texto;
  return e;
}

/**
 * An icon followed by a space and a text: `<i class="fas fa-…"></i> texto`.
 * Appended to `pai`.
 * @param {Element} pai
 * @param {string} icone Font Awesome classes
 * @param {string} texto
 */
export function comIcone(pai, icone, texto) {
  const doc = pai.ownerDocument;
  pai.append(el(doc, 'i', icone), doc.createTextNode(' ' + texto));
  return pai;
}

/**
 * Statistics chips of the queue header.
 * @param {Document} doc
 * @param {{aguardando: number, emAtendimento: number}} contagem
 */
export function chipsStats(doc, contagem) {
  const chips = [];
  const aguardando = el(doc, 'span');
  aguardando.title = 'Total aguardando';
  chips.push(comIcone(aguardando, 'fas fa-hourglass-half', String(contagem.aguardando)));
  if (contagem.emAtendimento !== 0) {
    const em = el(doc, 'span');
    em.title = 'Em atendimento';
    chips.push(comIcone(em, 'fas fa-stethoscope', String(contagem.emAtendimento)));
  }
  return chips;
}

/**
 * Content of the relaxed-filter banner.
 * @param {Document} doc
 * @param {string} unidade
 */
export function conteudoBannerRelax(doc, unidade) {
  return [
    '⚠️ A unidade ',
    el(doc, 'b', '', unidade),
    ' não bate com os dados. Mostrando todos os pacientes. Pressione ',
    el(doc, 'code', '', '0'),
    ' para ajustar.',
  ];
}

/**
 * One item of the call history.
 * @param {Document} doc
 * @param {{nome_paciente?: string, destino?: string, ts?: number}} entrada
 * @param {(ts: number) => string} tempoRelativo
 */
export function itemHistorico(doc, entrada, tempoRelativo) {
  const item = el(doc, 'div', 'history-item');
  item.append(el(doc, 'div', 'hist-nome', texto(entrada?.nome_paciente)), el(doc, 'div', 'hist-destino', texto(entrada?.destino)));
  if (entrada && entrada.ts !== undefined && entrada.ts !== null) item.append(el(doc, 'div', 'hist-time', tempoRelativo(entrada.ts)));
  return item;
}

/** A value shown as text (absent gives the empty text), cut to what a region can draw. */
export function texto(v) {
  return textoTela(v);
}

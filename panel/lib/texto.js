// Text helpers shared by every module. No DOM access.

/**
 * Text safe to place in markup: & < > " ' become entities (the ampersand first).
 * An absent value gives the empty text.
 * @param {unknown} s
 * @returns {string}
 */
export function escapeHtml(s) {
  return comoTexto(s)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

/**
 * "True-like": present and not false, null, 0 or the empty text.
 * An empty list or object is true-like.
 * @param {unknown} v
 * @returns {boolean}
 */
export function verdadeiro(v) {
  return !(v === undefined || v === null || v === false || v === 0 || v === '');
}

/**
 * An attendance field read as text: absent gives the empty text. Never throws.
 * @param {unknown} v
 * @returns {string}
 */
export function comoTexto(v) {
  if (v === null || v === undefined) return '';
  if (typeof v === 'string') return v;
  try {
    return String(v);
  } catch {
    // JSON can carry {"toString": null}: such a value has no text form.
    return '';
  }
}

/** Longest text a region draws; laying out a longer unbroken word can stall the page. */
export const MAX_TEXTO_TELA = 300;

/**
 * A value as text for the screen: cut to `limite` characters (never inside a
 * surrogate pair) with "…" when longer.
 * @param {unknown} v
 * @param {number} [limite]
 * @returns {string}
 */
export function textoTela(v, limite = MAX_TEXTO_TELA) {
  const t = comoTexto(v);
  if (t.length <= limite) return t;
  const pontos = Array.from(t);
  return pontos.length <= limite ? t : pontos.slice(0, limite).join('') + '…';
}

// Text helpers shared by every module. No DOM access.

/**
 * Text safe to place in markup: & < > " ' become entities (the ampersand first).
 * An absent value gives the empty text.
 * @param {unknown} s
 * @returns {string}
 */
export function escapeHtml(s) {
  if (s === null || s === undefined) return '';
  return String(s)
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
 * An attendance field read as text: absent gives the empty text.
 * @param {unknown} v
 * @returns {string}
 */
export function comoTexto(v) {
  if (v === null || v === undefined) return '';
  return typeof v === 'string' ? v : String(v);
}

// Recognising the panel's keys in a key-down event, whatever form the engine
// reports (key, code or the older key code). No DOM access beyond the event.

/**
 * @param {{key?: string, code?: string, keyCode?: number, which?: number}} ev
 * @returns {'zero'|'f2'|'esc'|'f11'|null}
 */
export function teclaDoEvento(ev) {
  const k = ev.key;
  const c = ev.code;
  const n = ev.keyCode || ev.which || 0;
  if (k === '0' || c === 'Digit0' || c === 'Numpad0' || n === 48 || n === 96) return 'zero';
  if (k === 'F2' || c === 'F2' || n === 113) return 'f2';
  if (k === 'Escape' || n === 27) return 'esc';
  if (k === 'F11' || n === 122) return 'f11';
  return null;
}

/**
 * The operator is typing when the event's target is a text field, text area or list.
 * @param {EventTarget|null} alvo
 */
export function estaDigitando(alvo) {
  const tag = alvo && /** @type {any} */ (alvo).tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
}

// The document helpers the controller's renderers share.

/** The element with this id, or null. @param {string} id */
export const $ = (id) => document.getElementById(id);

/**
 * Shows an element (its style's display back to the sheet's) or, with
 * `sim` false, hides it. A missing element is ignored.
 * @param {HTMLElement|null} el @param {boolean} [sim]
 */
export function mostrar(el, sim = true) {
  if (el) el.style.display = sim ? '' : 'none';
}

/** @param {HTMLElement|null} el */
export const esconder = (el) => mostrar(el, false);

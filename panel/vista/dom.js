// The document helpers the controller's renderers share.

/** The element with this id, or null. @param {string} id */
export const $ = (id) => document.getElementById(id);

/**
 * Shows an element (its style's display back to the sheet's) or, with
 * `sim` false, hides it. A missing element is ignored.
 * @param {HTMLElement|null} el @param {boolean} [sim]
 */
export function mostrar(el, sim = true) {
  const display = sim ? '' : 'none';
  if (el && el.style.display !== display) el.style.display = display;
}

/** @param {HTMLElement|null} el */
export const esconder = (el) => mostrar(el, false);

// The panel re-renders its regions after every poll, mostly with what they
// already show. Writing the same text or nodes again is not free: the engine
// lays the region out again and repaints all of it, which without a GPU is
// most of the panel's idle work. So the writers below leave unchanged content
// alone.

/**
 * Sets an element's text unless it already reads so. A missing element is ignored.
 * @param {HTMLElement|null} el @param {string} texto
 */
export function escreverTexto(el, texto) {
  if (el && el.textContent !== texto) el.textContent = texto;
}

/**
 * Replaces an element's children with `novos` (nodes or texts) unless they
 * are equal to them node for node. A missing element is ignored.
 * @param {HTMLElement|null} pai @param {Array<Node|string>} novos
 */
export function trocarFilhos(pai, novos) {
  if (!pai) return;
  const nos = novos.map((n) => (typeof n === 'string' ? pai.ownerDocument.createTextNode(n) : n));
  const atuais = pai.childNodes;
  if (atuais.length === nos.length && nos.every((n, i) => n.isEqualNode(atuais[i]))) return;
  pai.replaceChildren(...nos);
}

/** @type {WeakMap<HTMLElement, string|null>} */
const coresEscritas = new WeakMap();

/**
 * Gives an element an inline text colour (null: the style sheet's), only
 * when it differs from the last one given here.
 * @param {HTMLElement|null} el @param {string|null} cor
 */
export function escreverCor(el, cor) {
  if (!el || coresEscritas.get(el) === cor) return;
  coresEscritas.set(el, cor);
  el.removeAttribute('style');
  if (cor) el.style.color = cor;
}

/** @type {WeakMap<HTMLElement, string>} */
const chavesEscritas = new WeakMap();

/**
 * Replaces an element's children with what `construir` gives, only when
 * `chave` (a text naming everything they show) differs from the one they
 * were last built for here: an unchanged region builds no node at all.
 * A missing element is ignored.
 * @param {HTMLElement|null} pai @param {string} chave @param {() => Array<Node|string>} construir
 */
export function trocarFilhosPorChave(pai, chave, construir) {
  if (!pai || (chavesEscritas.get(pai) === chave && pai.childNodes.length > 0)) return;
  chavesEscritas.set(pai, chave);
  trocarFilhos(pai, construir());
}

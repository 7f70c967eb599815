// Keyboard use of the settings overlay: while it is displayed, Tab and
// Shift+Tab cycle through its visible controls and never reach the panel
// behind it.

const FOCAVEIS = 'button, input, select, textarea, [tabindex]:not([tabindex="-1"])';

/** @param {Element} el */
function focavel(el) {
  return el instanceof HTMLElement && !el.disabled && el.getClientRects().length > 0
    && getComputedStyle(el).visibility !== 'hidden';
}

/**
 * The controls of `raiz` that the keyboard can reach now, in tab order.
 * @param {Element|null} raiz
 * @returns {HTMLElement[]}
 */
export function controlesVisiveis(raiz) {
  if (!raiz) return [];
  return [...raiz.querySelectorAll(FOCAVEIS)].filter(focavel);
}

/** @param {Element|null} raiz */
export function primeiroControle(raiz) {
  return controlesVisiveis(raiz)[0] ?? null;
}

const preparados = new WeakSet();

/**
 * Installs the Tab cycle on the overlay, once.
 * @param {HTMLElement} overlay
 */
export function prepararTecladoOverlay(overlay) {
  if (preparados.has(overlay)) return;
  preparados.add(overlay);
  document.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Tab' || overlay.style.display === 'none') return;
    const controles = controlesVisiveis(overlay);
    if (controles.length === 0) return;
    const atual = document.activeElement;
    const i = controles.indexOf(/** @type {HTMLElement} */ (atual));
    let alvo = null;
    if (i < 0) alvo = ev.shiftKey ? controles[controles.length - 1] : controles[0];
    else if (!ev.shiftKey && i === controles.length - 1) alvo = controles[0];
    else if (ev.shiftKey && i === 0) alvo = controles[controles.length - 1];
    if (alvo) {
      ev.preventDefault();
      alvo.focus();
    }
  });
}

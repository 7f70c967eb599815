// The layout of #app: template, section attributes, colours, font scale, the
// generated grid rule and the server's custom style sheet.
import {
  computarGridLayout,
  orientacaoAtual,
  templateEfetivo,
  visibilidadeDoPainel,
} from '../lib/grid.js';
import { comoTexto } from '../lib/texto.js';
import { escreverTexto } from '../vista/dom.js';

/** Custom property of #app ← panel configuration member. */
const CORES = [
  ['--primary', 'cor_primaria'],
  ['--accent', 'cor_secundaria'],
  ['--bg', 'cor_fundo'],
  ['--text', 'cor_texto'],
  ['--highlight', 'cor_destaque'],
];

/**
 * The style element with this id in the head, created on first need. The grid
 * rule must stay before the server's sheet, so the server's text wins ties.
 * @param {string} id
 * @returns {HTMLStyleElement}
 */
function elementoEstilo(id) {
  let el = document.getElementById(id);
  if (el) return el;
  el = document.createElement('style');
  el.id = id;
  const custom = id === 'painel-grid-dyn' ? document.getElementById('painel-css-custom') : null;
  if (custom) document.head.insertBefore(el, custom);
  else document.head.appendChild(el);
  return el;
}

const flag = (b) => (b ? '1' : '0');

/** Grid arrangement for a template and visibility set in the current orientation of the viewport. */
export function computarGridLayoutAtual(layout, S) {
  return computarGridLayout(layout, S, orientacaoAtual());
}

/** @param {{estado: object}} deps the state record */
export function criarLayout({ estado: s }) {
  function renderAppStyles() {
    const app = document.getElementById('app');
    if (!app) return;
    const painel = s.painel ?? {};
    const template = templateEfetivo(s.config?.templateOverride, painel.layout);
    const S = visibilidadeDoPainel(painel);

    app.setAttribute('data-layout', template);
    if (painel.tamanho_fonte === null || painel.tamanho_fonte === undefined) app.removeAttribute('data-fonte');
    else app.setAttribute('data-fonte', comoTexto(painel.tamanho_fonte));
    app.setAttribute('data-show-fila', flag(S.fila));
    app.setAttribute('data-show-historico', flag(S.historico));
    app.setAttribute('data-show-video', flag(S.video));

    // null keeps the colour of an earlier panel; empty falls back to the sheet's root value
    for (const [prop, campo] of CORES) {
      const v = painel[campo];
      if (v === null || v === undefined) continue;
      if (v === '') app.style.removeProperty(prop);
      else app.style.setProperty(prop, comoTexto(v));
    }

    const g = computarGridLayoutAtual(template, S);
    const seletor = `#app[data-layout="${template}"][data-show-fila="${flag(S.fila)}"]`
      + `[data-show-historico="${flag(S.historico)}"][data-show-video="${flag(S.video)}"]`;
    escreverTexto(elementoEstilo('painel-grid-dyn'), `${seletor} {\n`
      + `  grid-template-columns: ${g.cols};\n`
      + `  grid-template-rows: ${g.rows};\n`
      + `  grid-template-areas: ${g.areas};\n}\n`);

    // textContent: the server's text is style-sheet text, never markup
    escreverTexto(elementoEstilo('painel-css-custom'), comoTexto(painel.css_custom));
    aplicarCssCustomComOverlay();
  }

  /**
   * The server's sheet is switched off while the settings overlay is open and
   * back on when it closes: no rule of it can hide or cover the one screen
   * from which the operator can put things right. The media attribute
   * outlives a new text of the sheet.
   */
  function aplicarCssCustomComOverlay() {
    const el = document.getElementById('painel-css-custom');
    if (!el) return;
    if (s.showConfig) el.setAttribute('media', 'not all');
    else el.removeAttribute('media');
  }

  return { renderAppStyles, aplicarCssCustomComOverlay };
}

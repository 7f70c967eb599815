// Where the shell's own view of the video page goes. Inside the shell, a page
// in the video region runs in a web view of its own laid over the document
// (so it can neither freeze nor slow the panel); the document only says which
// rectangle of the screen is the region's. Pure; no DOM access.

/**
 * @typedef {{left: number, top: number, right: number, bottom: number}} Caixa
 * @typedef {{x: number, y: number, largura: number, altura: number, visivel: boolean}} AreaVideo
 */

const vazia = (c) => !c || !(c.right - c.left >= 1) || !(c.bottom - c.top >= 1);
const cruzam = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/**
 * The part of the region left when `botao` is cut away: the region loses the
 * strip beside or above the button, whichever keeps more of it.
 * @param {Caixa} regiao
 * @param {Caixa} botao
 * @returns {Caixa}
 */
function recortar(regiao, botao) {
  const opcoes = [
    { ...regiao, right: Math.min(regiao.right, botao.left) },
    { ...regiao, left: Math.max(regiao.left, botao.right) },
    { ...regiao, bottom: Math.min(regiao.bottom, botao.top) },
    { ...regiao, top: Math.max(regiao.top, botao.bottom) },
  ];
  const area = (c) => Math.max(0, c.right - c.left) * Math.max(0, c.bottom - c.top);
  return opcoes.reduce((melhor, c) => (area(c) > area(melhor) ? c : melhor));
}

/**
 * The video view's rectangle for the shell.
 * @param {Caixa|null} regiao the region's box on screen (null when it is not displayed)
 * @param {{coberta?: boolean, botoes?: Caixa[]}} [acima] what the document shows above the
 *   region: `coberta` when an overlay covers it whole, `botoes` small controls the video must
 *   leave visible
 * @returns {AreaVideo}
 */
export function areaDoVideo(regiao, { coberta = false, botoes = [] } = {}) {
  if (vazia(regiao) || coberta) return { x: 0, y: 0, largura: 0, altura: 0, visivel: false };
  let caixa = regiao;
  for (const b of botoes) if (!vazia(b) && cruzam(caixa, b)) caixa = recortar(caixa, b);
  const visivel = !vazia(caixa);
  return visivel
    ? { x: caixa.left, y: caixa.top, largura: caixa.right - caixa.left, altura: caixa.bottom - caixa.top, visivel }
    : { x: 0, y: 0, largura: 0, altura: 0, visivel };
}

/** True when two areas would place the view alike (nothing to tell the shell). */
export function mesmaArea(a, b) {
  return Boolean(a && b) && a.visivel === b.visivel && a.x === b.x && a.y === b.y
    && a.largura === b.largura && a.altura === b.altura;
}

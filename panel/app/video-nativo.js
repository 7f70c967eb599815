// The video page in the shell's own web view (see lib/video-nativo.js): the
// document keeps the region empty, tells the shell what to show there, and
// sends the region's rectangle again whenever the layout may have moved it or
// something of the document (the call overlay, the settings) covers it.
import { avisarShell } from '../plataforma/ponte.js';
import { areaDoVideo, mesmaArea } from '../lib/video-nativo.js';

const caixa = (el) => {
  if (!el || !el.isConnected) return null;
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
};

const exibido = (el) => Boolean(el) && getComputedStyle(el).display !== 'none' && getComputedStyle(el).visibility !== 'hidden';

/** What the document shows above the region now. */
function acimaDoVideo() {
  const chamada = document.getElementById('chamada-fullscreen');
  const config = document.getElementById('overlay-config');
  const botao = document.getElementById('fab-config');
  return {
    coberta: Boolean(chamada?.classList.contains('ativo')) || exibido(config),
    botoes: exibido(botao) ? [caixa(botao)] : [],
  };
}

let regiaoAtual = null;
let ultima = null;
let pendente = false;
let observadores = [];

function enviarArea() {
  pendente = false;
  if (!regiaoAtual) return;
  const regiao = exibido(regiaoAtual) ? caixa(regiaoAtual) : null;
  const area = areaDoVideo(regiao, acimaDoVideo());
  if (mesmaArea(area, ultima)) return;
  ultima = area;
  avisarShell('video.posicionar', area);
}

/** Sends the rectangle once the current changes have settled (one per task). */
function agendar() {
  if (pendente) return;
  pendente = true;
  queueMicrotask(enviarArea);
}

function observar(regiao) {
  const app = document.getElementById('app') ?? document.body;
  const tamanho = new ResizeObserver(agendar);
  // Any region or row changing size may move the video region.
  tamanho.observe(regiao);
  for (const filho of app.children) tamanho.observe(filho);
  const marcas = new MutationObserver(agendar);
  marcas.observe(app, { attributes: true });
  for (const id of ['chamada-fullscreen', 'overlay-config', 'fab-config']) {
    const el = document.getElementById(id);
    if (el) marcas.observe(el, { attributes: true, attributeFilter: ['class', 'style'] });
  }
  marcas.observe(document.head, { childList: true, subtree: true, characterData: true });
  addEventListener('resize', agendar);
  observadores = [() => tamanho.disconnect(), () => marcas.disconnect(), () => removeEventListener('resize', agendar)];
}

/**
 * Shows `endereco` in the shell's video view over `regiao`.
 * @param {HTMLElement} regiao
 * @param {string} endereco http(s) address
 * @param {boolean} comSom
 * @returns {HTMLElement} the placeholder left in the region
 */
export function mostrarVideoNativo(regiao, endereco, comSom) {
  pararVideoNativo();
  const lugar = document.createElement('div');
  lugar.className = 'video-nativo';
  regiao.append(lugar);
  regiaoAtual = regiao;
  avisarShell('video.mostrar', { url: endereco, som: comSom });
  observar(regiao);
  agendar();
  return lugar;
}

/** Ends the video view's page, if one is shown. */
export function pararVideoNativo() {
  if (!regiaoAtual) return;
  for (const desligar of observadores) desligar();
  observadores = [];
  regiaoAtual = null;
  ultima = null;
  avisarShell('video.parar');
}

/** True while the shell's video view shows the region's page. */
export const videoNativoAtivo = () => regiaoAtual !== null;

/** Mutes the video view's page, or gives it its sound. */
export function somVideoNativo(mudo) {
  if (regiaoAtual) avisarShell('video.som', { mudo: Boolean(mudo) });
}

// Nothing the panel shows is cut off by its own region: the header's items in
// its row under every template, and a long current call inside its region and
// inside the call overlay, at the common screen sizes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { aplicarLayout } from './support/layout.mjs';
import { TEMPLATE_IDS } from '../../panel/lib/grid.js';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

const TELAS = [[1920, 1080], [1280, 720], [1080, 1920], [3840, 2160]];
const VIDEO = { mostrar_video: 1, video_url: 'https://exemplo.invalid/v.mp4', video_tipo: 'MP4' };

/** Fills the current call and the header the way a busy panel shows them. */
async function chamadaLonga(pagina) {
  await pagina.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    $('overlay-config').style.display = 'none';
    $('chamada-vazia').style.display = 'none';
    $('chamada-conteudo').style.display = '';
    $('cc-nome').textContent = 'Maria Aparecida dos Santos Oliveira';
    $('cc-destino').textContent = 'Consultório Odontológico 2';
    $('cc-prof').style.display = '';
    $('cc-prof-nome').textContent = 'Paulo Nóbrega';
    $('data-hoje').textContent = 'quarta-feira, 30 de setembro';
    $('relogio').textContent = '23:59:59';
    for (const [id, id2] of [['cf-nome', 'cc-nome'], ['cf-destino', 'cc-destino']]) $(id).textContent = $(id2).textContent;
    $('cf-prof').textContent = 'Profissional: Paulo Nóbrega';
  });
}

/** Elements (selector list) whose box leaves the box of their container. */
function cortados(pagina, container, filhos) {
  return pagina.evaluate(({ container, filhos }) => {
    const c = document.querySelector(container).getBoundingClientRect();
    return filhos.filter((s) => {
      const el = document.querySelector(s);
      if (!el || getComputedStyle(el).display === 'none') return false;
      const r = el.getBoundingClientRect();
      return r.top < c.top - 1 || r.bottom > c.bottom + 1 || r.left < c.left - 1 || r.right > c.right + 1;
    });
  }, { container, filhos });
}

const CABECALHO = ['.painel-nome', '.data-hoje', '.relogio', '.header-counter', '.sync-indicator'];
const CHAMADA = ['.chamada-label', '#cc-nome', '.destino-box', '#cc-prof'];
const OVERLAY = ['.cf-label', '#cf-nome', '.cf-destino-box', '#cf-prof'];

test('header items, a long current call and the call overlay stay inside their boxes', async () => {
  const falhas = [];
  const conferir = (cortes, onde) => { if (cortes.length) falhas.push(`${onde}: ${cortes.join(' ')}`); };
  for (const [width, height] of TELAS) {
    const { contexto, pagina } = await suite.abrir({ viewport: { width, height } });
    await chamadaLonga(pagina);
    for (const layout of TEMPLATE_IDS) {
      for (const extra of [{}, VIDEO]) {
        await aplicarLayout(pagina, { layout, ...extra }, { templateOverride: null });
        const onde = `${layout}${extra.mostrar_video ? '+video' : ''} ${width}x${height}`;
        conferir(await cortados(pagina, '.painel-header', CABECALHO), `header ${onde}`);
        conferir(await cortados(pagina, '.chamada-atual', CHAMADA), `current call ${onde}`);
      }
    }
    await pagina.evaluate(() => document.getElementById('chamada-fullscreen').classList.add('ativo'));
    await pagina.evaluate(() => Promise.all(document.getAnimations()
      .filter((a) => a.animationName === 'cf-entrada').map((a) => a.finished)));
    conferir(await cortados(pagina, '#chamada-fullscreen', OVERLAY), `overlay ${width}x${height}`);
    await contexto.close();
  }
  assert.deepEqual(falhas, []);
});

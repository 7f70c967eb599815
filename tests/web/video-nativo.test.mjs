/* global PAINEL */
// Inside the shell a video page is not framed: the document keeps the region
// empty and tells the shell where the region is. In every template, landscape
// and portrait, the rectangle it sends is the region's box on screen (less
// the settings button's corner), none where the template leaves the region
// out, and none while the call overlay or the settings cover it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteWeb } from './support/suite.mjs';
import { scriptShell } from './support/controlador.mjs';
import { TEMPLATE_IDS } from '../../panel/lib/grid.js';

const suite = suiteWeb();
const PAGINA = 'https://player.exemplo.invalid/ao-vivo';

/** Opens the panel with the shell stand-in recording the notices. */
async function abrir(viewport) {
  const { pagina, erros } = await suite.abrir({ viewport, scripts: [scriptShell({ avisos: true })] });
  // With no tenant stored the settings open for a first login: closed here, the panel shows.
  await pagina.evaluate(() => PAINEL.fecharConfig());
  await pagina.waitForFunction(() => getComputedStyle(document.getElementById('overlay-config')).display === 'none');
  return { pagina, erros };
}

/** Applies `template` with a page as the video, as a full render would. */
const mostrarPagina = (pagina, template) => pagina.evaluate(async ({ template, url }) => {
  const { PAINEL_DEFAULT } = await import('./lib/config.js');
  globalThis.__painel.encenar({
    painel: { ...PAINEL_DEFAULT, mostrar_video: 1, video_tipo: 'PAGINA', video_url: url, som_transmissao: 1 },
    config: { templateOverride: template },
  });
  PAINEL.renderAppStyles();
  PAINEL.renderVideo();
}, { template, url: PAGINA });

/**
 * Waits until the document has sent the rectangle for the layout now on
 * screen; returns it with the region's box, the button's box and the notices.
 */
const posicaoAssentada = (pagina) => pagina.waitForFunction(() => {
  const caixa = (el) => {
    if (!el || getComputedStyle(el).display === 'none') return null;
    const r = el.getBoundingClientRect();
    return r.width >= 1 && r.height >= 1 ? { left: r.left, top: r.top, right: r.right, bottom: r.bottom } : null;
  };
  const avisos = globalThis.__avisosShell;
  const ultima = avisos.filter((a) => a.cmd === 'video.posicionar').at(-1)?.args;
  if (!ultima) return null;
  const regiao = caixa(document.getElementById('video-container'));
  const botao = caixa(document.getElementById('fab-config'));
  // Settled: what was sent is in the region (or nothing, with no region).
  const dentro = regiao && ultima.visivel && ultima.x >= regiao.left - 0.5 && ultima.y >= regiao.top - 0.5
    && ultima.x + ultima.largura <= regiao.right + 0.5 && ultima.y + ultima.altura <= regiao.bottom + 0.5;
  if (!dentro && !(regiao === null && !ultima.visivel)) return null;
  return { ultima, regiao, botao, avisos: avisos.map((a) => a.cmd) };
}).then((h) => h.jsonValue());

const area = (c) => Math.max(0, c.right - c.left) * Math.max(0, c.bottom - c.top);
const cruzam = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('in every template, landscape and portrait, the shell is told the region\'s box', async () => {
  const vistas = [['paisagem', { width: 1920, height: 1080 }], ['retrato', { width: 1080, height: 1920 }]];
  for (const [orientacao, viewport] of vistas) {
    const { pagina, erros } = await abrir(viewport);
    try {
      for (const template of TEMPLATE_IDS) {
        const caso = `${orientacao} ${template}`;
        await mostrarPagina(pagina, template);
        const { ultima, regiao, botao, avisos } = await posicaoAssentada(pagina);
        assert.ok(avisos.includes('video.mostrar'), `${caso}: the shell was not asked to show the page`);
        // The page is the shell's: no frame of it in the document.
        assert.equal(await pagina.locator('#video-container iframe').count(), 0, caso);
        if (!regiao) {
          assert.equal(ultima.visivel, false, `${caso}: a region left out of the template is shown`);
          continue;
        }
        const enviada = { left: ultima.x, top: ultima.y, right: ultima.x + ultima.largura, bottom: ultima.y + ultima.altura };
        assert.ok(!botao || !cruzam(enviada, botao), `${caso}: the video would cover the settings button`);
        if (!botao || !cruzam(regiao, botao)) {
          for (const lado of ['left', 'top', 'right', 'bottom']) assert.ok(Math.abs(enviada[lado] - regiao[lado]) < 0.5, `${caso}: ${lado} ${enviada[lado]} for ${regiao[lado]}`);
        } else {
          // The region less the strip beside or above the button.
          assert.ok(area(enviada) >= area(regiao) / 2, `${caso}: ${JSON.stringify(enviada)} for the region ${JSON.stringify(regiao)}`);
        }
      }
      assert.deepEqual(erros, []);
    } finally {
      await pagina.context().close();
    }
  }
});

test('the call overlay and the settings hide the video page, and it comes back after', async () => {
  const { pagina } = await abrir({ width: 1920, height: 1080 });
  try {
    await mostrarPagina(pagina, 'SPLIT');
    assert.equal((await posicaoAssentada(pagina)).ultima.visivel, true);
    const ultimaVisivel = () => pagina.evaluate(() => globalThis.__avisosShell.filter((a) => a.cmd === 'video.posicionar').at(-1).args.visivel);
    // [what covers the region, how it is put on, how it is taken off]
    const casos = [
      ['call overlay', () => document.getElementById('chamada-fullscreen').classList.add('ativo'),
        () => document.getElementById('chamada-fullscreen').classList.remove('ativo')],
      ['settings', () => PAINEL.abrirConfig(), () => PAINEL.fecharConfig()],
    ];
    for (const [caso, cobrir, descobrir] of casos) {
      await pagina.evaluate(cobrir);
      await pagina.waitForFunction(() => globalThis.__avisosShell.filter((a) => a.cmd === 'video.posicionar').at(-1).args.visivel === false);
      assert.equal(await ultimaVisivel(), false, caso);
      await pagina.evaluate(descobrir);
      await pagina.waitForFunction(() => globalThis.__avisosShell.filter((a) => a.cmd === 'video.posicionar').at(-1).args.visivel === true);
    }
    // The announcement mutes the shell's view and gives it its sound back.
    await pagina.evaluate(() => { PAINEL.mutarTransmissao(true); PAINEL.mutarTransmissao(false); });
    const som = await pagina.evaluate(() => globalThis.__avisosShell.filter((a) => a.cmd === 'video.som').map((a) => a.args.mudo));
    assert.deepEqual(som, [true, false]);
  } finally {
    await pagina.context().close();
  }
});

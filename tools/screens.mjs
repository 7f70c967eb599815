#!/usr/bin/env node
// Pictures of the panel for every layout template, with the cloud stand-in's
// demo data, in headless Chromium. For looking at, not for committing.
//
//   node tools/screens.mjs [--saida /tmp/quorvo-screens] [--so HORIZONTAL,CLASSICO]
//
// Needs the stand-in binary (QUORVO_CLOUDSIM, or build/cloudsim/quorvo-cloudsim)
// and Chromium (CHROMIUM_PATH, or /usr/bin/chromium).
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { servirDocumentos } from '../tests/web/support/servidor-estatico.mjs';
import { abrirNavegador, abrirPainel } from '../tests/web/support/navegador.mjs';
import { iniciarCloudsim } from '../tests/web/support/cloudsim.mjs';
import { TEMPLATE_IDS } from '../panel/lib/grid.js';

const { values: opcoes } = parseArgs({
  options: {
    saida: { type: 'string', default: '/tmp/quorvo-screens' },
    so: { type: 'string' },
    passos: { type: 'string', default: '40' },
  },
});

const PAISAGEM = { width: 1920, height: 1080 };
const RETRATO = { width: 1080, height: 1920 };

/** Every picture: file name, panel url_slug, template override, viewport. */
function cenas() {
  const lista = [];
  for (const t of TEMPLATE_IDS) {
    lista.push({ nome: `${t}-1920x1080`, painel: 'recepcao-centro', template: t, viewport: PAISAGEM });
    lista.push({ nome: `${t}-1080x1920`, painel: 'recepcao-centro', template: t, viewport: RETRATO });
  }
  lista.push({ nome: 'HORIZONTAL-1280x720', painel: 'recepcao-centro', template: 'HORIZONTAL', viewport: { width: 1280, height: 720 } });
  lista.push({ nome: 'HORIZONTAL-3840x2160', painel: 'recepcao-centro', template: 'HORIZONTAL', viewport: { width: 3840, height: 2160 } });
  // the demo panels as configured (colours, font scale, css_custom, video)
  for (const painel of ['sao-jose', 'vila-nova-video', 'geral']) {
    lista.push({ nome: `painel-${painel}-1920x1080`, painel, template: null, viewport: PAISAGEM });
  }
  lista.push({ nome: 'GRID-video-1920x1080', painel: 'vila-nova-video', template: 'GRID', viewport: PAISAGEM });
  lista.push({ nome: 'HORIZONTAL-video-1080x1920', painel: 'vila-nova-video', template: 'HORIZONTAL', viewport: RETRATO });
  lista.push({ nome: 'chamada-fullscreen-1920x1080', painel: 'recepcao-centro', template: 'HORIZONTAL', viewport: PAISAGEM, overlay: true });
  lista.push({ nome: 'HORIZONTAL-800x480', painel: 'recepcao-centro', template: 'HORIZONTAL', viewport: { width: 800, height: 480 } });
  lista.push({ nome: 'HORIZONTAL-720x1280', painel: 'recepcao-centro', template: 'HORIZONTAL', viewport: { width: 720, height: 1280 } });
  if (!opcoes.so) return lista;
  const filtro = opcoes.so.split(',').map((s) => s.trim().toUpperCase());
  return lista.filter((c) => filtro.some((f) => c.nome.toUpperCase().includes(f)));
}

/** Waits until the queue has cards and a call is current (or time runs out). */
async function esperarDados(pagina) {
  await pagina.waitForFunction(() => {
    return globalThis.PAINEL !== undefined && globalThis.__painel.atendimentos().length > 0 && document.querySelector('#scroll-fila .card');
  }, null, { timeout: 20000 }).catch(() => console.warn('  no queue data arrived'));
  await pagina.waitForFunction(() => globalThis.PAINEL !== undefined && globalThis.__painel.chamadas().maisRecente, null, { timeout: 15000 })
    .catch(() => console.warn('  no call became current'));
}

async function fotografar(navegador, docs, cloud, cena) {
  const { contexto, pagina, erros } = await abrirPainel(navegador, {
    documentos: docs.url,
    api: cloud.base,
    query: `?cliente=demo&painel=${cena.painel}`,
    viewport: cena.viewport,
  });
  await esperarDados(pagina);
  await pagina.evaluate((template) => {
    if (template) globalThis.__painel.config().templateOverride = template;
    globalThis.PAINEL.renderTudo();
  }, cena.template);
  // the first refresh queues every attendance already in a call: drop the
  // queue, then let the announcement under way close the overlay on its own
  await pagina.evaluate(() => { globalThis.__painel.chamadas().fila.length = 0; });
  await pagina.waitForFunction(() => !globalThis.__painel.chamadas().falando, null, { timeout: 30000 })
    .catch(() => console.warn('  announcement still under way'));
  if (cena.overlay) {
    await pagina.evaluate(() => document.getElementById('chamada-fullscreen').classList.add('ativo'));
  } else {
    // the announcement overlay would hide the panel itself
    await pagina.evaluate(() => document.getElementById('chamada-fullscreen').classList.remove('ativo'));
  }
  await pagina.evaluate(() => document.fonts.ready);
  await pagina.waitForTimeout(500); // let entrance and pulse animations settle
  const arquivo = join(opcoes.saida, `${cena.nome}.png`);
  await pagina.screenshot({ path: arquivo, animations: 'disabled' });
  for (const e of erros) console.warn(`  page error: ${e.message}`);
  await contexto.close();
  return arquivo;
}

async function main() {
  mkdirSync(opcoes.saida, { recursive: true });
  const cloud = await iniciarCloudsim(['--seed', '1', '--pace', '0', '--quiet']);
  const docs = await servirDocumentos();
  const navegador = await abrirNavegador();
  try {
    await cloud.controle('POST', 'simulacao', { acao: 'passo', passos: Number(opcoes.passos) });
    for (const cena of cenas()) {
      const arquivo = await fotografar(navegador, docs, cloud, cena);
      console.log(arquivo);
    }
  } finally {
    await navegador.close();
    await docs.close();
    await cloud.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

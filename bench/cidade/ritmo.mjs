#!/usr/bin/env node
// The refresh rhythm against the cloud stand-in with a city's day of
// attendances in every answer: for each size, a panel runs on the real clock
// (2 s interval) for a while, and this script reports how many refreshes were
// started and applied, how many requests ended at the time limit, how many
// "Falha em TODOS os endpoints" lines the panel wrote, the most refreshes in
// flight at once, the JavaScript heap, and the cost of one refresh split into
// its parts, medians over the run:
//
//   espera   request sent → answer's headers (the stand-in's answer time and the wait)
//   corpo    headers → body read whole (the transfer, and any wait behind other work)
//   parse    JSON.parse of the body
//   aplicar  the chosen answer applied and rendered (call detection, state, queue
//            model, regions, diagnosis), one task, measured on the page's clock
//
// Sizes run one after the other in the same browser; each is measured with
// the answer for one unit's panel (`unidades` 1) or spread over 40 units.
//
//   node bench/cidade/ritmo.mjs [segundos-por-tamanho=60] [tamanhos=500,5000,50000] [unidades=40]
import { setTimeout as esperar } from 'node:timers/promises';
import os from 'node:os';
import { servirDocumentos } from '../../tests/web/support/servidor-estatico.mjs';
import { abrirNavegador, abrirPainel } from '../../tests/web/support/navegador.mjs';
import { iniciarCloudsim } from '../../tests/web/support/cloudsim.mjs';

const SEGUNDOS = Number(process.argv[2] ?? 60);
const TAMANHOS = (process.argv[3] ?? '500,5000,50000').split(',').map(Number);
const UNIDADES = Number(process.argv[4] ?? 40);
const mediana = (v) => (v.length ? [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)] : NaN);

/** Init script: times each request's parts and each large parse, on the page's own clock. */
function medidor() {
  const m = { espera: [], corpo: [], parse: [], aplicar: [] };
  globalThis.__medidas = m;
  const fetchOriginal = globalThis.fetch;
  globalThis.fetch = async (...a) => {
    const t0 = performance.now();
    const r = await fetchOriginal(...a);
    m.espera.push(performance.now() - t0);
    const leitor = r.body.getReader();
    const t1 = performance.now();
    const partes = [];
    for (;;) {
      const { done, value } = await leitor.read();
      if (done) break;
      partes.push(value);
    }
    m.corpo.push(performance.now() - t1);
    return new Response(new Blob(partes), { status: r.status, headers: r.headers });
  };
  const parseOriginal = JSON.parse;
  JSON.parse = (texto, ...resto) => {
    const t0 = performance.now();
    try {
      return parseOriginal(texto, ...resto);
    } finally {
      if (typeof texto === 'string' && texto.length > 10000) m.parse.push(performance.now() - t0);
    }
  };
}

async function medir(navegador, docs, nuvem, tamanho, unidades) {
  await nuvem.controle('POST', 'reset');
  const r = await nuvem.controle('POST', 'cidade', { slug: 'demo', atendimentos: tamanho, unidades });
  if (!r.ok) throw new Error(JSON.stringify(r));
  const v6 = JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: 'recepcao-centro' });
  const { contexto, pagina } = await abrirPainel(navegador, {
    documentos: docs.url, api: nuvem.base, armazenamento: { painel_v6: v6 }, consola: false, scripts: [[medidor]],
  });
  const linhas = { esgotados: 0 };
  pagina.on('console', (msg) => { if (/tempo esgotado/.test(msg.text())) linhas.esgotados++; });
  const cdp = await contexto.newCDPSession(pagina);
  await cdp.send('Performance.enable');
  const heap = async () => (await cdp.send('Performance.getMetrics')).metrics.find((x) => x.name === 'JSHeapUsedSize').value / 2 ** 20;
  // Counting starts once the first refresh has been applied.
  await pagina.waitForFunction(() => globalThis.PAINEL?.contagemAtualizacoes().aplicada >= 1, null, { timeout: 180000 });
  const inicio = await pagina.evaluate(() => ({ ...globalThis.PAINEL.contagemAtualizacoes(), log: globalThis.PAINEL.state.logs.length }));
  const heaps = [];
  for (let s = 0; s < SEGUNDOS; s += 10) {
    await esperar(10000);
    heaps.push(await heap());
  }
  const fim = await pagina.evaluate(() => {
    const p = globalThis.PAINEL;
    const falhas = p.state.logs.filter((l) => l.msg?.startsWith('❌ Falha em TODOS')).length;
    return { ...p.contagemAtualizacoes(), falhas, medidas: globalThis.__medidas };
  });
  // One refresh's answer applied and rendered, timed apart on the same page.
  const aplicar = await pagina.evaluate(() => {
    const p = globalThis.PAINEL;
    const dados = p.state.pacientes.map((x) => ({ ...x }));
    const tempos = [];
    for (let i = 0; i < 3; i++) {
      const t0 = performance.now();
      p.aplicarCandidatos([{ dados, origem: 'LER_DADOS_PAINEL' }]);
      tempos.push(performance.now() - t0);
    }
    return tempos;
  });
  await contexto.close();
  const md = fim.medidas;
  return {
    tamanho, unidades,
    iniciadas: fim.iniciadas - inicio.iniciadas,
    aplicadas: fim.aplicada - inicio.aplicada,
    descartadas: (fim.voo?.descartadas ?? 0) - (inicio.voo?.descartadas ?? 0),
    maxEmVoo: fim.voo?.maximo ?? NaN,
    esgotados: linhas.esgotados,
    falhas: fim.falhas,
    espera: mediana(md.espera), corpo: mediana(md.corpo), parse: mediana(md.parse), aplicar: mediana(aplicar),
    heapMiB: [Math.min(...heaps), Math.max(...heaps)],
  };
}

const docs = await servirDocumentos();
const navegador = await abrirNavegador();
const nuvem = await iniciarCloudsim(['--paused', '--seed', '1', '--quiet']);
console.log(`# ${new Date().toISOString()} load ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}, ${SEGUNDOS} s per size`);
console.log('| records | units | started | applied | dropped | max in flight | timed out | "Falha em TODOS" | espera ms | corpo ms | parse ms | aplicar ms | JS heap MiB |');
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|');
try {
  for (const tamanho of TAMANHOS) {
    for (const unidades of [1, UNIDADES]) {
      const r = await medir(navegador, docs, nuvem, tamanho, unidades);
      const f = (x) => (Number.isFinite(x) ? x.toFixed(0) : '—');
      console.log(`| ${r.tamanho} | ${r.unidades} | ${r.iniciadas} | ${r.aplicadas} | ${r.descartadas} | ${r.maxEmVoo} | ${r.esgotados} | ${r.falhas} | `
        + `${f(r.espera)} | ${f(r.corpo)} | ${f(r.parse)} | ${f(r.aplicar)} | ${r.heapMiB.map(f).join('–')} |`);
    }
  }
} finally {
  console.log(`# end load ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}`);
  await navegador.close();
  await docs.close();
  await nuvem.close();
}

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
//   corpo    headers → body read whole, when the page reads it piece by piece
//            (the transfer, and any wait behind other work)
//   parse    JSON.parse of the body, when the page parses a text
//   ler      headers → the answer parsed, whichever way the page reads it
//   mapear   the second source's records put into the canonical form
//   aplicar  the chosen answer applied and rendered (call detection, state, queue
//            model, regions, diagnosis), one task, measured on the page's clock;
//            beside it call detection, the queue model and the diagnosis, each alone
//
// Sizes run one after the other in the same browser; each is measured with
// the answer for one unit's panel (`unidades` 1) or spread over 40 units.
//
//   node bench/cidade/ritmo.mjs [segundos-por-tamanho=60] [tamanhos=500,5000,50000] [unidades=40] [revisao]
//   (unidades 1: the one-unit answer only)
//
// With a git revision, each size runs twice, side by side in the same run:
// first with the panel's files as they were at that revision, then as they
// are in this tree.
import { setTimeout as esperar } from 'node:timers/promises';
import os from 'node:os';
import { readdirSync, readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { servirDocumentos } from '../../tests/web/support/servidor-estatico.mjs';
import { abrirNavegador, abrirPainel } from '../../tests/web/support/navegador.mjs';
import { iniciarCloudsim } from '../../tests/web/support/cloudsim.mjs';

const SEGUNDOS = Number(process.argv[2] ?? 60);
const TAMANHOS = (process.argv[3] ?? '500,5000,50000').split(',').map(Number);
const UNIDADES = Number(process.argv[4] ?? 40);
const REVISAO = process.argv[5];
const mediana = (v) => (v.length ? [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)] : NaN);

/**
 * Init script: times each request's parts and each large parse, on the page's
 * own clock, without touching the body: the page reads it as it would.
 *   espera  fetch called → the answer's headers
 *   corpo   headers → the body's last piece read by the page (when it reads it piece by piece)
 *   parse   JSON.parse of a large text
 *   ler     headers → the answer parsed, whichever way the page reads it
 */
function medidor() {
  const m = { espera: [], corpo: [], parse: [], ler: [] };
  globalThis.__medidas = m;
  const cabecalhos = new WeakMap();
  let ultimoCorpo = null;
  const fetchOriginal = globalThis.fetch;
  globalThis.fetch = async (...a) => {
    const t0 = performance.now();
    const r = await fetchOriginal(...a);
    const t1 = performance.now();
    m.espera.push(t1 - t0);
    if (r.body) cabecalhos.set(r.body, t1);
    cabecalhos.set(r, t1);
    return r;
  };
  const leitorOriginal = ReadableStream.prototype.getReader;
  ReadableStream.prototype.getReader = function getReader(...a) {
    const leitor = leitorOriginal.apply(this, a);
    const t1 = cabecalhos.get(this);
    if (t1 === undefined || typeof leitor.read !== 'function') return leitor;
    const ler = leitor.read.bind(leitor);
    leitor.read = async () => {
      const pedaco = await ler();
      if (pedaco.done) {
        m.corpo.push(performance.now() - t1);
        ultimoCorpo = t1;
      }
      return pedaco;
    };
    return leitor;
  };
  const parseOriginal = JSON.parse;
  JSON.parse = (texto, ...resto) => {
    const t0 = performance.now();
    try {
      return parseOriginal(texto, ...resto);
    } finally {
      if (typeof texto === 'string' && texto.length > 10000) {
        const t = performance.now();
        m.parse.push(t - t0);
        if (ultimoCorpo !== null) m.ler.push(t - ultimoCorpo);
        ultimoCorpo = null;
      }
    }
  };
  const jsonOriginal = Response.prototype.json;
  Response.prototype.json = function json(...a) {
    const t1 = cabecalhos.get(this) ?? performance.now();
    const p = jsonOriginal.apply(this, a);
    p.then(() => m.ler.push(performance.now() - t1), () => {});
    return p;
  };
}

/** Summed Pss of this run's renderer processes (the pages' web processes), in MiB. */
function pssRenderizadores() {
  const pais = new Map();
  const linhas = new Map();
  for (const e of readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      const stat = readFileSync(`/proc/${e}/stat`, 'utf8');
      pais.set(Number(e), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      linhas.set(Number(e), readFileSync(`/proc/${e}/cmdline`, 'utf8'));
    } catch { /* gone */ }
  }
  const nosso = (pid) => {
    for (let p = pid; p > 1; p = pais.get(p) ?? 0) if (p === process.pid) return true;
    return false;
  };
  let kib = 0;
  for (const [pid, linha] of linhas) {
    if (!linha.includes('--type=renderer') || !nosso(pid)) continue;
    try {
      kib += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
    } catch { /* gone */ }
  }
  return kib / 1024;
}

async function medir(navegador, docs, nuvem, tamanho, unidades) {
  await nuvem.controle('POST', 'reset');
  const r = await nuvem.controle('POST', 'cidade', { slug: 'demo', atendimentos: tamanho, unidades });
  if (!r.ok) throw new Error(JSON.stringify(r));
  const v6 = JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: 'recepcao-centro' });
  const { contexto, pagina } = await abrirPainel(navegador, {
    documentos: docs.url, api: nuvem.base, armazenamento: { painel_v6: v6 }, consola: false, scripts: [[medidor]],
  });
  // Counted from the console, where the panel mirrors its log: the log itself keeps only the newest lines.
  const linhas = { esgotados: 0, aplicadas: 0, falhas: 0, contando: false };
  pagina.on('console', (msg) => {
    const t = msg.text();
    if (/tempo esgotado/.test(t)) linhas.esgotados++;
    if (!linhas.contando) return;
    if (t.includes('[SYNC] ✓')) linhas.aplicadas++;
    if (t.includes('Falha em TODOS')) linhas.falhas++;
  });
  const cdp = await contexto.newCDPSession(pagina);
  await cdp.send('Performance.enable');
  const heap = async () => {
    const metricas = (await cdp.send('Performance.getMetrics')).metrics;
    const mib = (nome) => metricas.find((x) => x.name === nome).value / 2 ** 20;
    return { usado: mib('JSHeapUsedSize'), total: mib('JSHeapTotalSize') };
  };
  // Counting starts once the first refresh has been applied.
  await pagina.waitForFunction(() => globalThis.PAINEL?.contagemAtualizacoes().aplicada >= 1, null, { timeout: 180000 });
  const inicio = await pagina.evaluate(() => globalThis.PAINEL.contagemAtualizacoes());
  linhas.contando = true;
  linhas.esgotados = 0;
  const heaps = [];
  const psss = [];
  for (let s = 0; s < SEGUNDOS; s += 10) {
    await esperar(10000);
    heaps.push(await heap());
    psss.push(pssRenderizadores());
  }
  linhas.contando = false;
  const fim = await pagina.evaluate(() => ({ ...globalThis.PAINEL.contagemAtualizacoes(), medidas: globalThis.__medidas }));
  // One refresh's answer applied and rendered, timed apart on the same page.
  const aplicar = await pagina.evaluate(async () => {
    const p = globalThis.PAINEL;
    const { candidatoSincronizados } = await import(new URL('lib/atendimentos.js', location.href).href);
    const sincronizados = { success: true, dados: { atendimentos: globalThis.__painel.atendimentos() } };
    const dados = globalThis.__painel.atendimentos().map((x) => ({ ...x }));
    const tempo = (fn) => {
      const v = [];
      for (let i = 0; i < 3; i++) {
        const t0 = performance.now();
        fn();
        v.push(performance.now() - t0);
      }
      return v.sort((a, b) => a - b)[1];
    };
    return {
      // the whole step: detection, state, queue model, regions, diagnosis
      tudo: tempo(() => p.aplicarCandidatos([{ dados, origem: 'LER_DADOS_PAINEL' }])),
      // its parts, each alone
      deteccao: tempo(() => p.detectarNovasChamadas(dados)),
      fila: tempo(() => p.listaOrdenada()),
      diagnostico: tempo(() => p.diagnostico()),
      // the second source's answer put into the canonical form
      mapear: tempo(() => candidatoSincronizados(sincronizados).dados),
    };
  });
  // What the page holds once the queue is drawn (a big city's relaxed filter
  // queues every waiting attendance of the tenant).
  const dom = await pagina.evaluate(async () => {
    const { filaCompleta } = await import(new URL('vista/lista-fila.js', location.href).href);
    await filaCompleta(document.querySelector('#scroll-fila'));
    return {
      nos: document.getElementsByTagName('*').length,
      cartoes: document.querySelectorAll('#scroll-fila .card').length,
      relaxado: document.querySelector('#banner-relax')?.style.display !== 'none',
    };
  });
  await contexto.close();
  const md = fim.medidas;
  return {
    tamanho, unidades,
    iniciadas: fim.iniciadas - inicio.iniciadas,
    aplicadas: linhas.aplicadas,
    descartadas: (fim.voo?.descartadas ?? 0) - (inicio.voo?.descartadas ?? 0),
    adiadas: (fim.voo?.adiadas ?? 0) - (inicio.voo?.adiadas ?? 0),
    maxEmVoo: fim.voo?.maximo ?? NaN,
    esgotados: linhas.esgotados,
    falhas: linhas.falhas,
    espera: mediana(md.espera), corpo: mediana(md.corpo), parse: mediana(md.parse), ler: mediana(md.ler), aplicar,
    heapMiB: [Math.min(...heaps.map((h) => h.usado)), Math.max(...heaps.map((h) => h.usado))],
    heapTotalMiB: Math.max(...heaps.map((h) => h.total)),
    // The web process: its first and last samples, and the range between.
    pssMiB: [psss[0], psss.at(-1), Math.min(...psss), Math.max(...psss)],
    dom,
  };
}

/** The panel's files that differ at `revisao`, as that revision has them, to serve in their place. */
function panelDaRevisao(revisao) {
  const git = (...a) => execFileSync('git', a, { encoding: 'utf8', maxBuffer: 1 << 26 });
  const extras = {};
  for (const caminho of git('diff', '--name-only', '--diff-filter=MD', revisao, '--', 'panel/').split('\n').filter(Boolean)) {
    const nome = caminho.replace(/^panel\//, '');
    const tipo = caminho.endsWith('.css') ? 'text/css; charset=utf-8' : 'text/javascript; charset=utf-8';
    extras[nome] = { tipo, corpo: git('show', `${revisao}:${caminho}`) };
  }
  return extras;
}

const paineis = [{ nome: 'this tree', docs: await servirDocumentos() }];
if (REVISAO) paineis.unshift({ nome: REVISAO, docs: await servirDocumentos({ extras: panelDaRevisao(REVISAO) }) });
const navegador = await abrirNavegador();
const nuvem = await iniciarCloudsim(['--paused', '--seed', '1', '--quiet']);
console.log(`# ${new Date().toISOString()} load ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}, ${SEGUNDOS} s per size`);
console.log('| panel | records | units | started | applied | dropped | ticks passed | max in flight | timed out | "Falha em TODOS" | espera ms | corpo ms | parse ms | ler ms | mapear ms '
  + '| aplicar ms (detection / queue / diagnosis) | JS heap MiB used (most held) | web process Pss MiB: first→last (min–max) '
  + '| DOM elements (queue cards, relaxed filter) |');
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|');
try {
  for (const tamanho of TAMANHOS) {
    for (const unidades of UNIDADES === 1 ? [1] : [1, UNIDADES]) {
     for (const { nome, docs } of paineis) {
      const r = await medir(navegador, docs, nuvem, tamanho, unidades);
      const f = (x) => (Number.isFinite(x) ? x.toFixed(0) : '—');
      const a = r.aplicar;
      console.log(`| ${nome} | ${r.tamanho} | ${r.unidades} | ${r.iniciadas} | ${r.aplicadas} | ${r.descartadas} | ${r.adiadas} | ${r.maxEmVoo} | ${r.esgotados} | ${r.falhas} | `
        + `${f(r.espera)} | ${f(r.corpo)} | ${f(r.parse)} | ${f(r.ler)} | ${f(a.mapear)} | ${f(a.tudo)} (${f(a.deteccao)} / ${f(a.fila)} / ${f(a.diagnostico)}) | `
        + `${r.heapMiB.map(f).join('–')} (${f(r.heapTotalMiB)}) | `
        + `${f(r.pssMiB[0])}→${f(r.pssMiB[1])} (${f(r.pssMiB[2])}–${f(r.pssMiB[3])}) | `
        + `${r.dom.nos} (${r.dom.cartoes}${r.dom.relaxado ? ', relaxed' : ''}) |`);
     }
    }
  }
} finally {
  console.log(`# end load ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}`);
  await navegador.close();
  for (const { docs } of paineis) await docs.close();
  await nuvem.close();
}

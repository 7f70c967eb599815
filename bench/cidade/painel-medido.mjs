// One panel in Chromium against the cloud stand-in's city day, measured:
// refreshes started and applied, each refresh's parts on the page's clock,
// the JavaScript heap, the web process's memory and, once the queue is
// drawn, the page's elements. Shared by the city benches (ritmo.mjs,
// relaxado.mjs).
import { setTimeout as esperar } from 'node:timers/promises';
import { readdirSync, readFileSync } from 'node:fs';
import { abrirPainel } from '../../tests/web/support/navegador.mjs';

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
export function pssRenderizadores() {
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

/**
 * One panel on the city's day of `tamanho` attendances over `unidades` units,
 * watched for `segundos` once its first refresh is applied. With
 * `unidadeDoPainel`, the reception panel's unit is that text (one that
 * matches none of the day's units gives the relaxed filter).
 */
export async function medir(navegador, docs, nuvem, { tamanho, unidades, segundos, unidadeDoPainel }) {
  await nuvem.controle('POST', 'reset');
  if (unidadeDoPainel !== undefined) {
    const c = JSON.parse(readFileSync(new URL('../../cloudsim/scenarios/default.json', import.meta.url), 'utf8'));
    c.clientes.find((t) => t.slug === 'demo').paineis.find((p) => p.url_slug === 'recepcao-centro').unidade_saude = unidadeDoPainel;
    const cenario = await nuvem.controle('POST', 'scenario', c);
    if (!cenario.ok) throw new Error(JSON.stringify(cenario));
  }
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
  for (let s = 0; s < segundos; s += 10) {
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
  // The web process once the queue is drawn.
  dom.pssMiB = pssRenderizadores();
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

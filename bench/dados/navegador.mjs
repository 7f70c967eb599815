#!/usr/bin/env node
// Main-thread cost in Chromium of a refresh that brings 50, 500 and 5,000
// attendances: the answer applied and the queue, counters, sync indicator and
// diagnosis rendered. Times are the renderer main thread's own CPU time
// (CDP Performance metrics in thread ticks), so other load on the machine
// does not inflate them; medians of several runs after two warm-up runs.
//
//   aplicar   one answer applied inside the page (call detection, state, log
//             line, the five renders) and the frame that follows it drawn:
//             script + style + layout + paint (TaskDuration);
//   estilo/layout  the style and layout part of that;
//   refresh   a whole `atualizarDados` with the answer routed from this
//             script: JSON parsing, the sources asked, applying, rendering
//             and the frame (TaskDuration).
//
//   node bench/dados/navegador.mjs        (CHROMIUM_PATH overrides /usr/bin/chromium;
//                                          BENCH_RODADAS sets the runs, default 7)
import { servirDocumentos } from '../../tests/web/support/servidor-estatico.mjs';
import { abrirNavegador, abrirPainel, rotearApi } from '../../tests/web/support/navegador.mjs';
import { gerarAtendimentos, TAMANHOS } from './registros.mjs';

const RODADAS = Number(process.env.BENCH_RODADAS ?? 7);
const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const docs = await servirDocumentos();
const navegador = await abrirNavegador();
try {
  let corpoS1 = '{"success":true,"data":[]}';
  const { pagina } = await abrirPainel(navegador, { documentos: docs.url, api: 'http://cloud.invalid' });
  await rotearApi(pagina, (corpo) => {
    if (corpo?.acao === 'LER_DADOS_PAINEL' && corpo.tipo === 'ATENDIMENTOS') return { body: corpoS1 };
    return { json: { success: false } };
  });
  const cdp = await pagina.context().newCDPSession(pagina);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const metricas = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value * 1000]));
  const medir = async (fn, arg) => {
    const a = await metricas();
    await pagina.evaluate(fn, arg);
    const b = await metricas();
    const d = (k) => b[k] - a[k];
    return { tarefa: d('TaskDuration'), estilo: d('RecalcStyleDuration') + d('LayoutDuration') };
  };
  // Logged in, no unit filter (every unfinished attendance is a card), no refresh of its own.
  await pagina.evaluate(() => {
    const app = globalThis.PAINEL;
    app.state.config.slug = 'bench';
    app.state.config.unidadeNome = null;
    app.state.showConfig = false;
    clearInterval(app.state._timers.api);
    app.renderTudo();
  });
  const proximoQuadro = () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));

  const linhas = [];
  for (const n of TAMANHOS) {
    corpoS1 = JSON.stringify({ success: true, data: gerarAtendimentos(n) });
    await pagina.evaluate((texto) => { globalThis.__resposta = texto; }, corpoS1);
    const aplicar = [];
    const estilo = [];
    const refresh = [];
    let cartoes = 0;
    for (let i = 0; i < RODADAS + 2; i++) {
      // A fresh answer (new records) parsed before the measurement.
      await pagina.evaluate(() => { globalThis.__dados = JSON.parse(globalThis.__resposta).data; });
      const a = await medir(async (quadro) => {
        globalThis.PAINEL._aplicarCandidatos([{ dados: globalThis.__dados, origem: 'LER_DADOS_PAINEL' }]);
        await new Function(`return (${quadro})()`)();
      }, proximoQuadro.toString());
      const r = await medir(async (quadro) => {
        await globalThis.PAINEL.atualizarDados();
        await new Function(`return (${quadro})()`)();
      }, proximoQuadro.toString());
      cartoes = await pagina.evaluate(() => document.querySelectorAll('#scroll-fila .card').length);
      if (process.env.BENCH_VERBOSO) console.error(n, i, a, r);
      if (i < 2) continue;
      aplicar.push(a.tarefa);
      estilo.push(a.estilo);
      refresh.push(r.tarefa);
    }
    linhas.push({ n, cartoes, aplicar: mediana(aplicar), estilo: mediana(estilo), refresh: mediana(refresh) });
  }
  const base = linhas[0];
  console.table(linhas.map((l) => ({
    registros: l.n,
    'cartões': l.cartoes,
    'aplicar ms': Number(l.aplicar.toFixed(1)),
    'estilo+layout ms': Number(l.estilo.toFixed(1)),
    'refresh ms': Number(l.refresh.toFixed(1)),
    'razão aplicar': `${(l.aplicar / base.aplicar).toFixed(1)}x`,
    'razão refresh': `${(l.refresh / base.refresh).toFixed(1)}x`,
  })));
} finally {
  await navegador.close();
  await docs.close();
}

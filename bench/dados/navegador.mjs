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

  // Three kinds of answer, each measured on its own:
  //   nova     every attendance is new to the screen (ids never shown before):
  //            every card is built, as on the first answer after start-up;
  //   igual    the same answer again, the common case of a 2 s poll;
  //   mudou    three waiting patients called away and three new ones
  //            arrived: the positions after them shift.
  let lote = 0;
  const variante = (base, tipo) => {
    if (tipo === 'igual') return base;
    lote++;
    if (tipo === 'nova') return base.map((p) => ({ ...p, id_atendimento: `${lote}-${p.id_atendimento}` }));
    const chamados = new Set(base.filter((p) => String(p.status_atendimento).startsWith('AGUARDANDO')).slice(0, 3).map((p) => p.id_atendimento));
    const novos = [0, 1, 2].map((k) => ({ ...base[k], id_atendimento: `novo-${lote}-${k}` }));
    // Called away: gone from the answer (a call status would start an announcement).
    return [...base.filter((p) => !chamados.has(p.id_atendimento)), ...novos];
  };
  const TIPOS_RESPOSTA = ['nova', 'igual', 'mudou'];

  const linhas = [];
  for (const n of TAMANHOS) {
    const base = gerarAtendimentos(n);
    for (const tipo of TIPOS_RESPOSTA) {
      const aplicar = [];
      const estilo = [];
      const refresh = [];
      let cartoes = 0;
      for (let i = 0; i < RODADAS + 2; i++) {
        // The screen first shows the base answer; the measured answer follows it.
        await pagina.evaluate((texto) => globalThis.PAINEL._aplicarCandidatos([{ dados: JSON.parse(texto), origem: 'LER_DADOS_PAINEL' }]),
          JSON.stringify(base));
        await pagina.evaluate(proximoQuadro);
        await pagina.evaluate((texto) => { globalThis.__dados = JSON.parse(texto); }, JSON.stringify(variante(base, tipo)));
        const a = await medir(async (quadro) => {
          globalThis.PAINEL._aplicarCandidatos([{ dados: globalThis.__dados, origem: 'LER_DADOS_PAINEL' }]);
          await new Function(`return (${quadro})()`)();
        }, proximoQuadro.toString());
        // The whole refresh: the base answer again through the network path.
        corpoS1 = JSON.stringify({ success: true, data: tipo === 'igual' ? base : variante(base, tipo) });
        await pagina.evaluate((texto) => globalThis.PAINEL._aplicarCandidatos([{ dados: JSON.parse(texto), origem: 'LER_DADOS_PAINEL' }]),
          JSON.stringify(base));
        await pagina.evaluate(proximoQuadro);
        const r = await medir(async (quadro) => {
          await globalThis.PAINEL.atualizarDados();
          await new Function(`return (${quadro})()`)();
        }, proximoQuadro.toString());
        cartoes = await pagina.evaluate(() => document.querySelectorAll('#scroll-fila .card').length);
        if (process.env.BENCH_VERBOSO) console.error(n, tipo, i, a, r);
        if (i < 2) continue;
        aplicar.push(a.tarefa);
        estilo.push(a.estilo);
        refresh.push(r.tarefa);
      }
      linhas.push({ n, tipo, cartoes, aplicar: mediana(aplicar), estilo: mediana(estilo), refresh: mediana(refresh) });
    }
  }
  const base50 = Object.fromEntries(linhas.filter((l) => l.n === TAMANHOS[0]).map((l) => [l.tipo, l]));
  console.table(linhas.map((l) => ({
    registros: l.n,
    resposta: l.tipo,
    'cartões': l.cartoes,
    'aplicar ms': Number(l.aplicar.toFixed(1)),
    'estilo+layout ms': Number(l.estilo.toFixed(1)),
    'refresh ms': Number(l.refresh.toFixed(1)),
    'razão aplicar': `${(l.aplicar / base50[l.tipo].aplicar).toFixed(1)}x`,
    'razão refresh': `${(l.refresh / base50[l.tipo].refresh).toFixed(1)}x`,
  })));
} finally {
  await navegador.close();
  await docs.close();
}

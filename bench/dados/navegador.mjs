#!/usr/bin/env node
// Main-thread cost in Chromium of a refresh that brings 50, 500 and 5,000
// attendances: the answer applied and the queue, counters, sync indicator and
// diagnosis rendered. Medians of several runs after two warm-up runs.
//
//   tarefa    the refresh's own task: the answer applied (call detection,
//             state, log line, the five renders) and the style and layout of
//             the result;
//   quadro    the frame drawn after it (paint), the later tasks still held;
//   completar the later tasks that build and append the cards past the
//             list's head (a long queue new to the screen), and the frame;
//   longas    the longest task over 50 ms among those later tasks, if any
//             (wall time, the page's long-task observer);
//   estilo/layout  the style and layout part of tarefa, quadro and completar;
//   refresh   a whole `atualizarDados` with the answer routed from this
//             script, counted as `total`: JSON parsing, the sources asked,
//             applying, rendering, completing the list and the frame.
//
// Times are the renderer main thread's own CPU time (CDP Performance metrics
// in thread ticks), so other load on the machine does not inflate them, except
// `longas`. To measure the refresh's task apart from the ones that complete the
// list, the page's MessageChannel is wrapped so that those tasks are held until
// the refresh's task has been measured.
//
// Two pages are measured side by side in the same run: the panel as it is
// (`perto`: only the cards near the list's view drawn, the others not
// displayed) and the same panel with every card displayed and left to the
// engine's `content-visibility: auto` (`auto`, how the list was drawn before).
//
//   node bench/dados/navegador.mjs        (CHROMIUM_PATH overrides /usr/bin/chromium;
//                                          BENCH_RODADAS sets the runs, default 7)
import { servirDocumentos } from '../../tests/web/support/servidor-estatico.mjs';
import { abrirNavegador, abrirPainel, rotearApi } from '../../tests/web/support/navegador.mjs';
import { gerarAtendimentos, TAMANHOS } from './registros.mjs';

const RODADAS = Number(process.env.BENCH_RODADAS ?? 7);
const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

/** Every card displayed, far-off ones skipped by the engine: the list as it was drawn before. */
const ESTILO_AUTO = '.card { content-visibility: auto; contain-intrinsic-size: auto 72px; } .card.fora-de-vista { display: flex; }';
const VARIANTES = [{ nome: 'perto', estilo: null }, { nome: 'auto', estilo: ESTILO_AUTO }];

const docs = await servirDocumentos();
const navegador = await abrirNavegador();

/** Opens a logged-in panel page ready to be measured, with `estilo` added to its document. */
async function prepararPagina(estilo) {
  const resposta = { corpoS1: '{"success":true,"data":[]}' };
  const { pagina } = await abrirPainel(navegador, { documentos: docs.url, api: 'http://cloud.invalid' });
  await rotearApi(pagina, (corpo) => {
    if (corpo?.acao === 'LER_DADOS_PAINEL' && corpo.tipo === 'ATENDIMENTOS') return { body: resposta.corpoS1 };
    return { json: { success: false } };
  });
  if (estilo) await pagina.addStyleTag({ content: estilo });
  const cdp = await pagina.context().newCDPSession(pagina);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const metricas = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value * 1000]));
  const medir = async (fn, arg) => {
    const a = await metricas();
    const valor = await pagina.evaluate(fn, arg);
    const b = await metricas();
    const d = (k) => b[k] - a[k];
    return { total: d('TaskDuration'), estilo: d('RecalcStyleDuration') + d('LayoutDuration'), valor };
  };
  await pagina.evaluate(() => {
    const Canal = globalThis.MessageChannel;
    const retidas = [];
    globalThis.MessageChannel = class {
      constructor() {
        const canal = new Canal();
        this.port1 = canal.port1;
        this.port2 = { postMessage: (m) => retidas.push(() => canal.port2.postMessage(m)) };
      }
    };
    let longas = [];
    new PerformanceObserver((l) => longas.push(...l.getEntries().map((e) => e.duration))).observe({ type: 'longtask' });
    // Lets the held tasks run until the list is complete; the longest long task among them.
    globalThis.__soltar = async () => {
      const { filaCompleta } = await import('./vista/lista-fila.js');
      const pronta = filaCompleta(document.querySelector('#scroll-fila'));
      let feita = false;
      pronta.then(() => { feita = true; });
      longas = [];
      while (!feita) {
        for (const soltar of retidas.splice(0)) soltar();
        await new Promise((ok) => { const c = new Canal(); c.port1.onmessage = ok; c.port2.postMessage(null); });
      }
      // Long-task entries arrive after the task has ended.
      await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
      return Math.max(0, ...longas);
    };
  });
  // Logged in, no unit filter (every unfinished attendance is a card), no refresh of its own.
  await pagina.evaluate(() => {
    const p = globalThis.__painel;
    Object.assign(p.config(), { slug: 'bench', unidadeNome: null });
    p.mudarOverlay({ aberto: false });
    clearInterval(p.timers().api);
    globalThis.PAINEL.renderTudo();
  });
  // Waits until the queue list holds every card of the answer last applied.
  const completa = () => pagina.evaluate(() => globalThis.__soltar());

  return { pagina, medir, completa, resposta };
}

const proximoQuadro = () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));

try {
  const paginas = [];
  for (const v of VARIANTES) paginas.push({ ...v, ...(await prepararPagina(v.estilo)) });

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
      for (const { nome, pagina, medir, completa, resposta } of paginas) {
        const tarefa = [];
        const quadro = [];
        const completar = [];
        const maior = [];
        const estilo = [];
        const refresh = [];
        let cartoes = 0;
        let desenhados = 0;
        // The base answer applied, its list complete and drawn.
        const mostrarBase = async () => {
          await pagina.evaluate((texto) => globalThis.PAINEL.aplicarCandidatos([{ dados: JSON.parse(texto), origem: 'LER_DADOS_PAINEL' }]),
            JSON.stringify(base));
          await completa();
          await pagina.evaluate(proximoQuadro);
        };
        for (let i = 0; i < RODADAS + 2; i++) {
          // The screen first shows the base answer; the measured answer follows it.
          await mostrarBase();
          await pagina.evaluate((texto) => { globalThis.__dados = JSON.parse(texto); }, JSON.stringify(variante(base, tipo)));
          const a = await medir(() => {
            globalThis.PAINEL.aplicarCandidatos([{ dados: globalThis.__dados, origem: 'LER_DADOS_PAINEL' }]);
            void document.body.offsetHeight;
          });
          const q = await medir(new Function(`return (${proximoQuadro})()`));
          const c = await medir(async (quadro) => {
            const longa = await globalThis.__soltar();
            await new Function(`return (${quadro})()`)();
            return longa;
          }, proximoQuadro.toString());
          // The whole refresh: the base answer again through the network path.
          resposta.corpoS1 = JSON.stringify({ success: true, data: tipo === 'igual' ? base : variante(base, tipo) });
          await mostrarBase();
          const r = await medir(async (quadro) => {
            await globalThis.PAINEL.atualizarDados();
            await globalThis.__soltar();
            await new Function(`return (${quadro})()`)();
          }, proximoQuadro.toString());
          [cartoes, desenhados] = await pagina.evaluate(() => {
            const todos = [...document.querySelectorAll('#scroll-fila .card')];
            return [todos.length, todos.filter((c) => getComputedStyle(c).display !== 'none').length];
          });
          if (process.env.BENCH_VERBOSO) console.error(nome, n, tipo, i, a, r);
          if (i < 2) continue;
          tarefa.push(a.total);
          quadro.push(q.total);
          completar.push(c.total);
          maior.push(c.valor);
          estilo.push(a.estilo + q.estilo + c.estilo);
          refresh.push(r.total);
        }
        linhas.push({ nome, n, tipo, cartoes, desenhados, tarefa: mediana(tarefa), quadro: mediana(quadro), completar: mediana(completar),
          maior: mediana(maior), estilo: mediana(estilo), refresh: mediana(refresh) });
      }
    }
  }
  const par = (l) => linhas.find((o) => o.n === l.n && o.tipo === l.tipo && o.nome === 'auto');
  console.table(linhas.map((l) => ({
    lista: l.nome,
    registros: l.n,
    resposta: l.tipo,
    'cartões': l.cartoes,
    desenhados: l.desenhados,
    'tarefa ms': Number(l.tarefa.toFixed(1)),
    'quadro ms': Number(l.quadro.toFixed(1)),
    'tarefa+quadro ms': Number((l.tarefa + l.quadro).toFixed(1)),
    'completar ms': Number(l.completar.toFixed(1)),
    'tarefa longa depois ms': Number(l.maior.toFixed(1)),
    'estilo+layout ms': Number(l.estilo.toFixed(1)),
    'refresh ms': Number(l.refresh.toFixed(1)),
    'razão perto/auto': l.nome === 'auto' ? '' : `${((l.tarefa + l.quadro) / (par(l).tarefa + par(l).quadro)).toFixed(2)}x`,
  })));
} finally {
  await navegador.close();
  await docs.close();
}

/* global PAINEL */
// Long run of the panel document in Chromium against the stand-in's living
// simulation, on Playwright's clock: one simulation step, then `passo`
// seconds of panel time (15 refreshes at 2 s), over and over. At the end:
// JS heap and DOM nodes at start and end (after a forced collection), live
// timers, log and history sizes, and every call the stand-in made announced
// exactly once, in order.
//
//   node tests/soak/soak.mjs --dias 7 [--passo 30] [--saida figuras.json]
//   node tests/soak/soak.mjs --horas 1
//
// The stand-in comes from QUORVO_CLOUDSIM (default build/cloudsim/quorvo-cloudsim).
import { parseArgs } from 'node:util';
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { servirDocumentos } from '../web/support/servidor-estatico.mjs';
import { abrirNavegador } from '../web/support/navegador.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';
import { scriptShell, INICIO_RELOGIO } from '../web/support/controlador.mjs';
import { abrirPainelParado, configArmazenada } from '../web/support/painel-parado.mjs';
import { scriptFalaWeb } from '../web/support/fala.mjs';
import { scriptFimAutomatico } from '../web/support/fala-automatica.mjs';
import { assentar } from '../web/support/sincronia.mjs';
import { scriptContadorTimers } from './contadores.mjs';

const EM_CHAMADA = /EM ATENDIMENTO|EM ESCUTA/;

/** Calls the stand-in made between two of its states, the way the panel detects them. */
function novasChamadas(visto, atendimentos) {
  const chamadas = [];
  for (const r of atendimentos) {
    if (!r || !r.id_atendimento) continue;
    const id = String(r.id_atendimento);
    const status = String(r.status_atendimento ?? '').toUpperCase().trim();
    if (EM_CHAMADA.test(status) && visto.get(id) !== status) chamadas.push(String(r.nome_paciente));
    visto.set(id, status);
  }
  return chamadas;
}

async function atendimentosDaNuvem(nuvem) {
  const c = await nuvem.controle('GET', 'scenario');
  return c.clientes.find((t) => t.slug === 'demo').atendimentos;
}

/** Heap, DOM and timer figures of the page, after a forced garbage collection. */
async function medir(pagina, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  const pag = await pagina.evaluate(() => ({
    timers: globalThis.__timers(),
    elementos: document.getElementsByTagName('*').length,
    log: PAINEL.state.logs.length,
    historico: PAINEL.state.ultimosChamados.length,
    filaAudio: PAINEL.state.filaAudio.length,
    pacientes: PAINEL.state.pacientes.length,
    refreshes: PAINEL._seqAtualizacao ?? 0,
  }));
  return { heapMb: m.JSHeapUsedSize / 2 ** 20, nos: m.Nodes, ouvintes: m.JSEventListeners, ...pag };
}

/**
 * @param {{horas: number, passoS?: number, semente?: number, aoProgresso?: (f: object) => void}} opcoes
 */
export async function correrSoak({ horas, passoS = 30, semente = 1, aoProgresso }) {
  const docs = await servirDocumentos();
  const navegador = await abrirNavegador();
  const nuvem = await iniciarCloudsim(['--paused', '--seed', String(semente)]);
  try {
    const { pagina, erros } = await abrirPainelParado(navegador, {
      documentos: docs.url,
      api: nuvem.base,
      agora: INICIO_RELOGIO,
      armazenamento: { painel_v6: configArmazenada({ painelUrlSlug: 'recepcao-centro' }), __cofre: 'demo123' },
      antes: async (p) => {
        for (const s of [scriptContadorTimers(), scriptFalaWeb(), scriptFimAutomatico(), scriptShell()]) await p.addInitScript(...s);
      },
    });
    const cdp = await pagina.context().newCDPSession(pagina);
    await cdp.send('Performance.enable');
    // Start-up, the panel configuration, and the calls already on the
    // stand-in at start announced before counting begins.
    await assentar(pagina);
    await pagina.clock.runFor(60000);
    await assentar(pagina);
    await pagina.clock.runFor(60000);
    await assentar(pagina);
    const visto = new Map();
    novasChamadas(visto, await atendimentosDaNuvem(nuvem));
    const frasesAntes = await pagina.evaluate(() => globalThis.__fala.lista().length);
    const inicio = await medir(pagina, cdp);

    const esperadas = [];
    const passos = Math.round((horas * 3600) / passoS);
    for (let i = 0; i < passos; i++) {
      await nuvem.controle('POST', 'simulacao', { acao: 'passo' });
      esperadas.push(...novasChamadas(visto, await atendimentosDaNuvem(nuvem)));
      // One refresh sees the step, then the rest of the step's time passes.
      await pagina.clock.runFor(2000);
      await assentar(pagina);
      await pagina.clock.runFor(passoS * 1000 - 2000);
      await assentar(pagina);
      if (aoProgresso && i % 500 === 499) aoProgresso({ passo: i + 1, de: passos, chamadas: esperadas.length });
    }
    // Let the last calls be announced.
    await pagina.clock.runFor(60000);
    await assentar(pagina);
    const fim = await medir(pagina, cdp);
    const frases = (await pagina.evaluate(() => globalThis.__fala.lista().map((f) => f.texto))).slice(frasesAntes);
    const foraDeOrdem = esperadas.findIndex((nome, i) => !frases[i]?.includes(nome));
    return {
      horasSimuladas: horas,
      passos,
      refreshes: fim.refreshes - inicio.refreshes,
      chamadasDaNuvem: esperadas.length,
      anuncios: frases.length,
      primeiraDivergencia: foraDeOrdem,
      errosDaPagina: erros.map(String),
      inicio,
      fim,
    };
  } finally {
    await navegador.close();
    await docs.close();
    await nuvem.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values: op } = parseArgs({
    options: {
      dias: { type: 'string' }, horas: { type: 'string' }, passo: { type: 'string', default: '30' },
      semente: { type: 'string', default: '1' }, saida: { type: 'string' },
    },
  });
  const horas = op.horas ? Number(op.horas) : Number(op.dias ?? 7) * 24;
  const t0 = Date.now();
  const r = await correrSoak({
    horas, passoS: Number(op.passo), semente: Number(op.semente),
    aoProgresso: (p) => console.error(`soak: passo ${p.passo}/${p.de}, ${p.chamadas} chamadas, ${((Date.now() - t0) / 1000).toFixed(0)} s`),
  });
  r.segundosReais = (Date.now() - t0) / 1000;
  console.log(JSON.stringify(r, null, 2));
  if (op.saida) writeFileSync(op.saida, JSON.stringify(r, null, 2));
  const ok = r.primeiraDivergencia === -1 && r.anuncios === r.chamadasDaNuvem && r.errosDaPagina.length === 0
    && r.fim.log <= 100 && r.fim.historico <= 10;
  process.exit(ok ? 0 : 1);
}

/* global PAINEL */
// Long run of the panel document in Chromium against the stand-in's living
// simulation, on Playwright's clock. Each round steps the simulation once,
// then runs `passo` seconds of panel time in one go (15 refreshes at 2 s and
// 30 s), and waits until every refresh has applied its answer: the stand-in
// stays still within a round, so each of its states is seen. The phrases
// spoken are taken from the page every round and compared one by one, in
// order, with the calls the stand-in made. Heap, DOM and timer figures are
// taken at start, at each checkpoint (every simulated day, or `--marco`
// hours) and at the end.
//
//   node tests/soak/soak.mjs --dias 7 [--passo 30] [--marco 24] [--saida figuras.json]
//   node tests/soak/soak.mjs --horas 1
//
// The stand-in comes from QUORVO_CLOUDSIM (default build/cloudsim/quorvo-cloudsim).
import { parseArgs } from 'node:util';
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { servirDocumentos } from '../web/support/servidor-estatico.mjs';
import { abrirNavegador, abrirPainel } from '../web/support/navegador.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';
import { scriptShell, INICIO_RELOGIO } from '../web/support/controlador.mjs';
import { configArmazenada } from '../web/support/painel-parado.mjs';
import { scriptFalaWeb } from '../web/support/fala.mjs';
import { scriptFimAutomatico } from '../web/support/fala-automatica.mjs';
import { scriptContadorTimers } from './contadores.mjs';
import { scriptSemAnimacoes } from './pagina.mjs';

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

/** Runs the panel's clock, waits for the refreshes, and takes the phrases spoken meanwhile. */
async function rodar(pagina, ms) {
  await pagina.clock.runFor(ms);
  return pagina.evaluate(async () => {
    // Every refresh started has ended, applied or dropped. The page's timers
    // are on the paused clock, so the wait goes task by task.
    const tarefa = () => new Promise((ok) => {
      const canal = new MessageChannel();
      canal.port1.onmessage = ok;
      canal.port2.postMessage(null);
    });
    while (globalThis.PAINEL.contagemAtualizacoes().voo.emCurso > 0) await tarefa();
    return globalThis.__fala.retirar();
  });
}

/** Heap, DOM and timer figures of the page, after a forced garbage collection. */
async function medir(pagina, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  const pag = await pagina.evaluate(() => ({
    timers: globalThis.__timers(),
    elementos: document.getElementsByTagName('*').length,
    log: globalThis.__painel.logs().length,
    historico: globalThis.__painel.chamadas().historico.length,
    filaAudio: globalThis.__painel.chamadas().fila.length,
    pacientes: globalThis.__painel.atendimentos().length,
    // Ticks that asked for a refresh: a round runs 15 ticks at once on the
    // paused clock, faster than the stand-in answers, so the panel lets some
    // pass while two refreshes are under way; those still count as the rhythm.
    refreshes: ((c) => c.iniciadas + c.voo.adiadas)(PAINEL.contagemAtualizacoes()),
  }));
  return { heapMb: Number((m.JSHeapUsedSize / 2 ** 20).toFixed(3)), nos: m.Nodes, ouvintes: m.JSEventListeners, ...pag };
}

/** Compares the phrases spoken with the calls expected, in order, as they come. */
function conferente() {
  const esperadas = [];
  let falados = 0;
  let divergencia = -1;
  return {
    esperar(nomes) { esperadas.push(...nomes); },
    ouvir(frases) {
      for (const f of frases) {
        if (divergencia === -1 && !(falados < esperadas.length && f.includes(esperadas[falados]))) divergencia = falados;
        falados += 1;
      }
    },
    get chamadas() { return esperadas.length; },
    get anuncios() { return falados; },
    /** First phrase spoken so far that is not the call expected in its place (-1: none). */
    get divergenciaAteAgora() { return divergencia; },
    /** At the end: also a call never announced counts (-1: none). */
    get divergencia() { return divergencia !== -1 || falados >= esperadas.length ? divergencia : falados; },
  };
}

/**
 * @param {{horas: number, passoS?: number, semente?: number, marcoHoras?: number,
 *   aoProgresso?: (f: object) => void, aoMarco?: (f: object) => void}} opcoes
 */
export async function correrSoak({ horas, passoS = 30, semente = 1, marcoHoras = 24, aoProgresso, aoMarco }) {
  const docs = await servirDocumentos();
  const navegador = await abrirNavegador();
  const nuvem = await iniciarCloudsim(['--paused', '--seed', String(semente), '--quiet']);
  try {
    const scripts = [
      scriptSemAnimacoes(), scriptContadorTimers(), scriptFalaWeb(), scriptFimAutomatico(), scriptShell(),
    ];
    const { pagina, erros } = await abrirPainel(navegador, {
      documentos: docs.url,
      api: nuvem.base,
      agora: INICIO_RELOGIO,
      armazenamento: { painel_v6: configArmazenada({ painelUrlSlug: 'recepcao-centro' }), __cofre: 'demo123' },
      consola: false,
      // A small screen: layout and painting cost follow the pixels.
      viewport: { width: 480, height: 270 },
      scripts,
    });
    const cdp = await pagina.context().newCDPSession(pagina);
    await cdp.send('Performance.enable');
    // Start-up, the panel configuration, and the calls already on the
    // stand-in at start announced before counting begins.
    await pagina.waitForFunction(() => globalThis.PAINEL);
    for (let i = 0; i < 3; i++) await rodar(pagina, 60000);
    const visto = new Map();
    novasChamadas(visto, await atendimentosDaNuvem(nuvem));
    const inicio = await medir(pagina, cdp);

    const conf = conferente();
    const marcos = [];
    const passos = Math.round((horas * 3600) / passoS);
    const passosPorMarco = Math.max(1, Math.round((marcoHoras * 3600) / passoS));
    const t0 = Date.now();
    for (let i = 0; i < passos; i++) {
      await nuvem.controle('POST', 'simulacao', { acao: 'passo' });
      conf.esperar(novasChamadas(visto, await atendimentosDaNuvem(nuvem)));
      conf.ouvir(await rodar(pagina, passoS * 1000));
      const feitos = i + 1;
      if (aoProgresso && feitos % 200 === 0) {
        aoProgresso({ passo: feitos, de: passos, chamadas: conf.chamadas, anuncios: conf.anuncios, segundos: (Date.now() - t0) / 1000 });
      }
      if (feitos % passosPorMarco === 0 && feitos < passos) {
        const marco = {
          horasSimuladas: (feitos * passoS) / 3600,
          segundosReais: (Date.now() - t0) / 1000,
          refreshes: 0,
          chamadasDaNuvem: conf.chamadas,
          anuncios: conf.anuncios,
          // Calls detected in the last round may still be waiting for their turn.
          primeiraDivergencia: conf.divergenciaAteAgora,
          errosDaPagina: erros.length,
          ...(await medir(pagina, cdp)),
        };
        marco.refreshes = marco.refreshes - inicio.refreshes;
        marcos.push(marco);
        aoMarco?.(marco, inicio);
      }
    }
    // Let the last calls be announced.
    conf.ouvir(await rodar(pagina, 60000));
    const fim = await medir(pagina, cdp);
    return {
      horasSimuladas: horas,
      passos,
      refreshes: fim.refreshes - inicio.refreshes,
      chamadasDaNuvem: conf.chamadas,
      anuncios: conf.anuncios,
      primeiraDivergencia: conf.divergencia,
      errosDaPagina: erros.map(String),
      inicio,
      marcos,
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
      marco: { type: 'string', default: '24' }, semente: { type: 'string', default: '1' }, saida: { type: 'string' },
    },
  });
  const horas = op.horas ? Number(op.horas) : Number(op.dias ?? 7) * 24;
  const t0 = Date.now();
  const parcial = { horasPedidas: horas, marcos: [] };
  const r = await correrSoak({
    horas, passoS: Number(op.passo), semente: Number(op.semente), marcoHoras: Number(op.marco),
    aoProgresso: (p) => {
      const ritmo = p.passo / p.segundos;
      console.error(`soak: passo ${p.passo}/${p.de}, ${p.chamadas} chamadas, ${p.anuncios} anúncios, `
        + `${p.segundos.toFixed(0)} s, ${ritmo.toFixed(2)} passos/s, faltam ~${((p.de - p.passo) / ritmo / 60).toFixed(0)} min`);
    },
    aoMarco: (m, inicio) => {
      // Each checkpoint is written out at once, so a run cut short still leaves its figures.
      console.error(`soak: marco ${JSON.stringify(m)}`);
      parcial.inicio = inicio;
      parcial.marcos.push(m);
      if (op.saida) writeFileSync(op.saida, JSON.stringify(parcial, null, 2));
    },
  });
  r.segundosReais = (Date.now() - t0) / 1000;
  console.log(JSON.stringify(r, null, 2));
  if (op.saida) writeFileSync(op.saida, JSON.stringify(r, null, 2));
  const ok = r.primeiraDivergencia === -1 && r.anuncios === r.chamadasDaNuvem && r.errosDaPagina.length === 0
    && r.fim.log <= 100 && r.fim.historico <= 10;
  process.exit(ok ? 0 : 1);
}

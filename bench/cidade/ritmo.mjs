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
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import { servirDocumentos } from '../../tests/web/support/servidor-estatico.mjs';
import { abrirNavegador } from '../../tests/web/support/navegador.mjs';
import { iniciarCloudsim } from '../../tests/web/support/cloudsim.mjs';
import { medir } from './painel-medido.mjs';

const SEGUNDOS = Number(process.argv[2] ?? 60);
const TAMANHOS = (process.argv[3] ?? '500,5000,50000').split(',').map(Number);
const UNIDADES = Number(process.argv[4] ?? 40);
const REVISAO = process.argv[5];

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
      const r = await medir(navegador, docs, nuvem, { tamanho, unidades, segundos: SEGUNDOS });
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

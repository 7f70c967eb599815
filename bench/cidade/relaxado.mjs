#!/usr/bin/env node
// A big city's relaxed filter: the reception panel whose unit matches one of
// the day's units (the strict filter, that unit's queue) and then, in the same
// run, a panel whose unit matches none ("Mostrando todos os pacientes", the
// queue of every waiting attendance of the tenant). For each: refreshes
// applied, the JavaScript heap, the web process's Pss over the run and once
// the queue is drawn, and the page's elements and queue cards.
//
//   node bench/cidade/relaxado.mjs [seconds=60] [attendances=50000] [units=40]
import os from 'node:os';
import { servirDocumentos } from '../../tests/web/support/servidor-estatico.mjs';
import { abrirNavegador } from '../../tests/web/support/navegador.mjs';
import { iniciarCloudsim } from '../../tests/web/support/cloudsim.mjs';
import { medir } from './painel-medido.mjs';

const SEGUNDOS = Number(process.argv[2] ?? 60);
const TAMANHO = Number(process.argv[3] ?? 50000);
const UNIDADES = Number(process.argv[4] ?? 40);
const carga = () => os.loadavg().map((x) => x.toFixed(1)).join(' ');

// The panel's own unit (one of the day's units), then one the data never names.
const FILTROS = [
  { nome: 'strict (UBS Centro)', unidadeDoPainel: undefined },
  { nome: 'relaxed (no unit matches)', unidadeDoPainel: 'UBS Que Não Existe' },
];

const docs = await servirDocumentos();
const navegador = await abrirNavegador();
const nuvem = await iniciarCloudsim(['--paused', '--seed', '1', '--quiet']);
console.log(`# ${new Date().toISOString()} load ${carga()}, ${TAMANHO} attendances over ${UNIDADES} units, ${SEGUNDOS} s per filter`);
console.log('| filter | started | applied | JS heap MiB used (most held) | web process Pss MiB: first→last (min–max) | Pss MiB, queue drawn '
  + '| DOM elements | queue cards | relaxed banner |');
console.log('|---|---|---|---|---|---|---|---|---|');
try {
  for (const { nome, unidadeDoPainel } of FILTROS) {
    const r = await medir(navegador, docs, nuvem, { tamanho: TAMANHO, unidades: UNIDADES, segundos: SEGUNDOS, unidadeDoPainel });
    const f = (x) => (Number.isFinite(x) ? x.toFixed(0) : '—');
    console.log(`| ${nome} | ${r.iniciadas} | ${r.aplicadas} | ${r.heapMiB.map(f).join('–')} (${f(r.heapTotalMiB)}) | `
      + `${f(r.pssMiB[0])}→${f(r.pssMiB[1])} (${f(r.pssMiB[2])}–${f(r.pssMiB[3])}) | ${f(r.dom.pssMiB)} | `
      + `${r.dom.nos} | ${r.dom.cartoes} | ${r.dom.relaxado ? 'shown' : 'hidden'} |`);
  }
} finally {
  console.log(`# end ${new Date().toISOString()} load ${carga()}`);
  await navegador.close();
  await docs.close();
  await nuvem.close();
}

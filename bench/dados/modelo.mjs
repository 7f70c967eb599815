#!/usr/bin/env node
// How the queue model grows with the number of records, in Node: the queue
// with its relaxation flag, the counts and the diagnosis, for 50, 500 and
// 5,000 records (and 50,000 to see the trend). Time is the process's CPU
// time per run, so other load on the machine does not count; the ratio to the
// previous size is printed beside what n log n predicts (about 13x per 10x).
//
//   node bench/dados/modelo.mjs
import { calcularFila, stats, diagnostico } from '../../panel/lib/fila.js';
import { gerarAtendimentos } from './registros.mjs';

const painel = { unidade_saude: 'UBS Centro' };
const config = { unidadeNome: null };
const TAMANHOS = [50, 500, 5000, 50000];

/** Mean CPU milliseconds of one model run over a batch, best of five batches. */
function medir(pacientes) {
  const porLote = Math.max(3, Math.round(300000 / pacientes.length));
  let melhor = Infinity;
  for (let lote = 0; lote < 5; lote++) {
    const listas = Array.from({ length: porLote }, () => pacientes.slice()); // a new list per refresh
    const antes = process.cpuUsage();
    for (const lista of listas) {
      const { fila } = calcularFila(lista, painel, config);
      stats(lista, painel, config);
      diagnostico(lista, painel, config, fila.length);
    }
    const gasto = process.cpuUsage(antes);
    melhor = Math.min(melhor, (gasto.user + gasto.system) / 1000 / porLote);
  }
  return melhor;
}

medir(gerarAtendimentos(5000)); // warm the engine up
let anterior = null;
const linhas = [];
for (const n of TAMANHOS) {
  const ms = medir(gerarAtendimentos(n));
  const previsto = anterior ? (n * Math.log2(n)) / (anterior.n * Math.log2(anterior.n)) : null;
  linhas.push({
    registros: n,
    'CPU ms': Number(ms.toFixed(3)),
    'razão ao anterior': anterior ? `${(ms / anterior.ms).toFixed(1)}x` : '—',
    'n log n prevê': previsto ? `${previsto.toFixed(1)}x` : '—',
    'linear prevê': anterior ? `${(n / anterior.n).toFixed(1)}x` : '—',
  });
  anterior = { n, ms };
}
console.table(linhas);

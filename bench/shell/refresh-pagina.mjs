// Runs inside the panel document (added to a copy of the document set by
// refresh.mjs): the 50 / 500 / 5,000-record refreshes timed by the page
// itself, so the same measurement runs in the shell's engine and in Chromium.
// Wall-clock times (performance.now), medians after two warm-up runs:
//   tarefa  the answer applied (call detection, state, the renders) and the
//           style and layout of the result, in one task;
//   quadro  the next frame: from its animation-frame callback to the first
//           task after it (style, layout and paint of that frame).
// The tasks that append the cards past the list's head are held until both
// are measured, as in bench/dados/navegador.mjs. The figures go to the
// console as one line "BENCH-REFRESH {json}".
import { gerarAtendimentos, TAMANHOS } from './registros.js';
import { filaCompleta } from '../vista/lista-fila.js';

const RODADAS = 7;
const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const tarefaSeguinte = () => new Promise((ok) => setTimeout(ok, 0));

const Canal = globalThis.MessageChannel;
const retidas = [];
globalThis.MessageChannel = class {
  constructor() {
    const canal = new Canal();
    this.port1 = canal.port1;
    this.port2 = { postMessage: (m) => retidas.push(() => canal.port2.postMessage(m)) };
  }
};

async function completar() {
  const pronta = filaCompleta(document.querySelector('#scroll-fila'));
  let feita = false;
  pronta.then(() => { feita = true; });
  while (!feita) {
    for (const soltar of retidas.splice(0)) soltar();
    await new Promise((ok) => { const c = new Canal(); c.port1.onmessage = ok; c.port2.postMessage(null); });
  }
  await quadro();
}

/** The next frame's own time: its animation-frame callback to the task after it. */
function quadro() {
  return new Promise((ok) => requestAnimationFrame(() => {
    const t0 = performance.now();
    tarefaSeguinte().then(() => ok(performance.now() - t0));
  }));
}

function variante(base, tipo, lote) {
  if (tipo === 'igual') return base;
  if (tipo === 'nova') return base.map((p) => ({ ...p, id_atendimento: `${lote}-${p.id_atendimento}` }));
  const chamados = new Set(base.filter((p) => String(p.status_atendimento).startsWith('AGUARDANDO'))
    .slice(0, 3).map((p) => p.id_atendimento));
  const novos = [0, 1, 2].map((k) => ({ ...base[k], id_atendimento: `novo-${lote}-${k}` }));
  return [...base.filter((p) => !chamados.has(p.id_atendimento)), ...novos];
}

async function medir() {
  while (globalThis.PAINEL === undefined) await tarefaSeguinte();
  const app = globalThis.PAINEL;
  // The named readers, installed by refresh.mjs's copy of the document set.
  const painel = globalThis.__painel;
  Object.assign(painel.config(), { slug: 'bench', unidadeNome: null });
  painel.mudarOverlay({ aberto: false });
  clearInterval(painel.timers().api);
  app.renderTudo();
  const aplicar = (dados) => app.aplicarCandidatos([{ dados, origem: 'LER_DADOS_PAINEL' }]);
  const linhas = [];
  let lote = 0;
  for (const n of TAMANHOS) {
    const base = gerarAtendimentos(n);
    for (const tipo of ['nova', 'igual', 'mudou']) {
      const tarefas = [];
      const quadros = [];
      for (let i = 0; i < RODADAS + 2; i++) {
        aplicar(structuredClone(base));
        await completar();
        const dados = structuredClone(variante(base, tipo, ++lote));
        await tarefaSeguinte();
        const t0 = performance.now();
        aplicar(dados);
        void document.body.offsetHeight;
        const t1 = performance.now();
        const q = await quadro();
        await completar();
        if (i < 2) continue;
        tarefas.push(t1 - t0);
        quadros.push(q);
      }
      linhas.push({ n, tipo, tarefa: mediana(tarefas), quadro: mediana(quadros) });
    }
  }
  console.log(`BENCH-REFRESH ${JSON.stringify(linhas)}`);
}

medir().catch((e) => console.log(`BENCH-REFRESH-ERRO ${e}`));

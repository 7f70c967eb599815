// Refreshes that overlap because the cloud is slow to answer, against the
// stand-in with some of its answers held: a refresh overtaken by a newer one
// ends silently, lets go of its open request and asks nothing more, and only a few refreshes run at once
// while answers arrive, while every refresh that got an answer is applied.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { configArmazenada } from './support/painel-parado.mjs';
import { assentar, ate } from './support/sincronia.mjs';
import { reterPedidos } from './support/retencao.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';
import { LIMITE_PEDIDO_MS } from '../../panel/lib/http.js';
import { MAX_EM_CURSO } from '../../panel/app/atualizacao.js';

const AGORA = new Date(2026, 11, 15, 9, 0, 0).getTime();
const INTERVALO = 2000;
const LER = 'LER_DADOS_PAINEL:ATENDIMENTOS';
const OBTER = 'OBTER_DADOS_TABELA_SINCRONIZADOS';
const LEGADO = 'ler_dados_painel:ATENDIMENTOS';
const suite = suiteComNuvem();
const ATENDIMENTOS = [
  { id_atendimento: 1, nome_paciente: 'ANA', status_atendimento: 'AGUARDANDO', unidade_saude: 'UBS Centro', dt_inicio: '2026-12-15T08:00:00' },
  { id_atendimento: 2, nome_paciente: 'BRUNO', status_atendimento: 'AGUARDANDO', unidade_saude: 'UBS Centro', dt_inicio: '2026-12-15T08:10:00' },
];

/**
 * Init script: counts the requests per action (and type), those waiting for
 * their answer, and the most of each waiting at once.
 */
function contarPedidos() {
  const fetchOriginal = globalThis.fetch;
  const c = { feitos: {}, abertos: {}, maxAbertos: {} };
  globalThis.__pedidos = c;
  globalThis.fetch = function contado(url, init, ...resto) {
    let acao = '?';
    try {
      const corpo = JSON.parse(init?.body ?? 'null');
      acao = corpo.tipo ? `${corpo.acao}:${corpo.tipo}` : corpo.acao;
    } catch { acao = '?'; }
    c.feitos[acao] = (c.feitos[acao] ?? 0) + 1;
    c.abertos[acao] = (c.abertos[acao] ?? 0) + 1;
    c.maxAbertos[acao] = Math.max(c.maxAbertos[acao] ?? 0, c.abertos[acao]);
    const fim = () => { c.abertos[acao]--; };
    const p = fetchOriginal.call(this, url, init, ...resto);
    p.then(fim, fim);
    return p;
  };
}

/** Opens the panel on the stand-in's day, holding the requests `reter` picks. */
async function abrir(reter) {
  await suite.nuvem.controle('POST', 'reset');
  await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: ATENDIMENTOS });
  let retencao;
  const aberto = await suite.abrir({
    api: suite.nuvem.base,
    agora: AGORA,
    armazenamento: { painel_v6: configArmazenada({ painelUrlSlug: 'recepcao-centro' }), __cofre: 'demo123' },
    antes: async (p) => {
      retencao = await reterPedidos(p, reter);
      await p.addInitScript(contarPedidos);
    },
  });
  const { pagina } = aberto;
  // The browser's own account of requests that ended without an answer.
  const largados = [];
  pagina.on('requestfailed', (r) => largados.push(r.failure()?.errorText));
  const ler = () => pagina.evaluate(() => ({
    ...structuredClone(globalThis.__pedidos),
    sync: globalThis.__painel.sync(),
    falhas: globalThis.__painel.logs('SYNC').filter((l) => l.tipo === 'error').length,
    certos: globalThis.__painel.logs('SYNC').filter((l) => l.msg.startsWith('✓')).length,
  }));
  // The answers the stand-in gives arrive in real time while the clock
  // stands; `retidos` requests of the first source may be held.
  const semRespostaPendente = (retidos = 0) => ate(async () => ((await ler()).abertos[LER] ?? 0) <= retidos, 'the answered requests');
  return { ...aberto, retencao, ler, semRespostaPendente, largados };
}

test('a refresh overtaken while its answer is held ends silently and asks no other source', { skip: semNuvem ?? false }, async () => {
  let reterProximo = false;
  const { pagina, contexto, erros, retencao, ler, semRespostaPendente } = await abrir((corpo) => {
    if (!reterProximo || corpo?.acao !== 'LER_DADOS_PAINEL' || corpo?.tipo !== 'ATENDIMENTOS') return false;
    reterProximo = false;
    return true;
  });
  await assentar(pagina, 60000, 1);
  const antes = await ler();

  // Refresh A: its first source's answer is held.
  reterProximo = true;
  await pagina.clock.runFor(INTERVALO);
  await ate(() => retencao.retidos() === 1, 'refresh A held');
  // Refresh B is answered and applied while A waits.
  await pagina.clock.runFor(INTERVALO);
  await semRespostaPendente(1);
  await ate(async () => (await ler()).certos > antes.certos, 'refresh B applied');
  // A's request reaches its limit, with the newer answer on screen.
  for (let t = 0; t < LIMITE_PEDIDO_MS; t += INTERVALO) {
    await pagina.clock.runFor(INTERVALO);
    await semRespostaPendente(1);
  }
  await assentar(pagina);
  const depois = await ler();
  assert.equal(depois.abertos[LER], 0, 'A has given up');
  assert.deepEqual([depois.sync, depois.falhas], ['ok', 0], 'no failure is reported for an overtaken refresh');
  const novos = (acao) => depois.feitos[acao] - (antes.feitos[acao] ?? 0);
  // Every other refresh asked both sources; A asked only the first.
  assert.equal(novos(OBTER), novos(LER) - 1);
  assert.equal(depois.feitos[LEGADO] ?? 0, 0);
  assert.equal(depois.certos - antes.certos, novos(OBTER), 'every refresh answered was applied');
  assert.deepEqual(erros, []);
  await contexto.close();
});

test('an overtaken refresh lets go of its held request as soon as the newer one is applied', { skip: semNuvem ?? false }, async () => {
  let reterProximo = false;
  const { pagina, contexto, erros, consola, retencao, ler, largados } = await abrir((corpo) => {
    if (!reterProximo || corpo?.acao !== 'LER_DADOS_PAINEL' || corpo?.tipo !== 'ATENDIMENTOS') return false;
    reterProximo = false;
    return true;
  });
  await assentar(pagina, 60000, 1);
  const antes = await ler();
  const linhasAntes = consola.length;

  // Refresh A's first request is held; refresh B is answered and applied.
  reterProximo = true;
  await pagina.clock.runFor(INTERVALO);
  await ate(() => retencao.retidos() === 1, 'refresh A held');
  await pagina.clock.runFor(INTERVALO);
  await ate(async () => (await ler()).certos > antes.certos, 'refresh B applied');
  // The clock stands: only B's being applied can end A's request, long before its limit.
  await ate(() => largados.length === 1, "A's request ended by the browser");
  await assentar(pagina);
  const depois = await ler();
  assert.deepEqual(largados, ['net::ERR_ABORTED']);
  assert.equal(depois.abertos[LER], 0);
  assert.deepEqual([depois.sync, depois.falhas], ['ok', 0], 'no failure is reported for an overtaken refresh');
  assert.deepEqual(consola.slice(linhasAntes).filter((l) => l.includes('falhou')), [], 'no failure line for a request let go of');
  assert.equal(depois.certos - antes.certos, 1, 'B alone was applied');
  assert.deepEqual(erros, []);
  await contexto.close();
});

test('while answers take longer than the interval, few refreshes run at once and each is applied', { skip: semNuvem ?? false }, async () => {
  // The first source answers at once; the second is held until its limit,
  // so every refresh holds an answer for a whole limit.
  const { pagina, contexto, erros, ler, semRespostaPendente } = await abrir((corpo) => corpo?.acao === OBTER);
  const PERIODO = 4 * LIMITE_PEDIDO_MS;
  const certosPorLimite = [];
  let certos = 0;
  for (let t = INTERVALO; t <= PERIODO; t += INTERVALO) {
    await pagina.clock.runFor(INTERVALO);
    await semRespostaPendente();
    if (t % LIMITE_PEDIDO_MS === 0) {
      const agora = (await ler()).certos;
      certosPorLimite.push(agora - certos);
      certos = agora;
    }
  }
  const fim = await ler();
  // Without a bound one more would start every interval: a limit's worth of them.
  assert.ok(fim.maxAbertos[OBTER] <= MAX_EM_CURSO, `${fim.maxAbertos[OBTER]} refreshes held answers at once`);
  // Slots free up as held requests end, and the next ticks use them.
  assert.ok(certosPorLimite.slice(1).every((n) => n >= 1), `refreshes applied per limit: ${certosPorLimite}`);
  assert.equal(fim.falhas, 0, 'the first source answered every refresh: no failure');
  assert.equal(fim.feitos[LEGADO] ?? 0, 0);
  assert.deepEqual(erros, []);
  await contexto.close();
});

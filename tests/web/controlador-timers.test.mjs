/* global PAINEL */
// The periodic timers: their periods, the refresh timer's restart when the
// panel configuration changes the interval, and callbacks that never throw out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptEspiao, gravarPedidos, RELOGIO_PARADO, CORPO_ILEGIVEL } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

const API = 'http://nuvem.test';
const TIMERS = ['atualizarDados', 'processarFilaAudio', 'recarregarPainelConfig'];

async function abrir(armazenamento, responder) {
  const aberto = await suite.abrir({
    api: API,
    armazenamento,
    agora: RELOGIO_PARADO,
    scripts: [scriptEspiao([...TIMERS, 'init'])],
    antes: (p) => gravarPedidos(p, responder),
  });
  await aberto.pagina.waitForFunction(() => globalThis.__chamadas.some((c) => c.startsWith('init')));
  return aberto;
}

/** Runs the paused clock for `ms` and counts the ticks of each timer in that time. */
async function contarTicks(pagina, ms) {
  await pagina.evaluate(() => { globalThis.__chamadas = []; });
  await pagina.clock.runFor(ms);
  const chamadas = await pagina.evaluate(() => globalThis.__chamadas);
  return Object.fromEntries(TIMERS.map((n) => [n, chamadas.filter((c) => c === n).length]));
}

const linhasTimer = (consola) => consola.filter((l) => l.startsWith('⏱'));

test('periods: announcements every 1500 ms, refresh every 2000 ms, configuration reload every 60000 ms', async () => {
  const { contexto, pagina, consola } = await abrir({}, () => ({ success: false }));
  assert.deepEqual(await contarTicks(pagina, 6000), { atualizarDados: 3, processarFilaAudio: 4, recarregarPainelConfig: 0 });
  assert.deepEqual(await contarTicks(pagina, 60000), { atualizarDados: 30, processarFilaAudio: 40, recarregarPainelConfig: 1 });
  assert.deepEqual(linhasTimer(consola), ['⏱  Painel atualiza dados a cada 2000ms']);
  await contexto.close();
});

test('a 5000 ms configuration restarts the refresh timer; same interval, a failed reload or a return to the defaults does not', async () => {
  let painel = { nome: 'Sala', intervalo_atualizacao_ms: 5000 };
  let falhar = false;
  const responder = (c) => {
    if (c.acao === 'OBTER_PAINEL_CONFIG') {
      if (falhar) return CORPO_ILEGIVEL;
      return painel ? { success: true, painel } : { success: true, painel: null, msg: 'sumiu' };
    }
    return { success: true, data: [] };
  };
  const { contexto, pagina, consola } = await abrir({ painel_v6: JSON.stringify({ slug: 'demo', user: 'op', painelUrlSlug: 'sala' }) }, responder);
  await pagina.waitForFunction(() => globalThis.__painel.painel().intervalo_atualizacao_ms === 5000);
  // The start mode's own refresh comes after the configuration; the clock is paused, so it is the only one.
  await pagina.waitForFunction(() => globalThis.__chamadas.includes('atualizarDados'));
  assert.deepEqual(linhasTimer(consola), ['⏱  Painel atualiza dados a cada 2000ms', '⏱  Painel atualiza dados a cada 5000ms']);
  assert.equal((await contarTicks(pagina, 10000)).atualizarDados, 2);

  // The reload a minute later brings the same interval: no restart.
  await contarTicks(pagina, 50000);
  await pagina.waitForFunction(() => globalThis.__chamadas.includes('recarregarPainelConfig'));
  assert.equal(linhasTimer(consola).length, 2);

  // A reload without a readable answer keeps the configuration in force.
  falhar = true;
  await contarTicks(pagina, 60000);
  await pagina.waitForFunction(() => globalThis.__painel.cargaPainel()?.estado === 'mantida');
  assert.equal(await pagina.evaluate(() => globalThis.__painel.painel().intervalo_atualizacao_ms), 5000);
  falhar = false;

  // A panel the cloud has no configuration for returns to the defaults (2000) but the timer keeps 5000 ms.
  painel = null;
  await contarTicks(pagina, 60000);
  await pagina.waitForFunction(() => globalThis.__painel.painel().intervalo_atualizacao_ms === 2000);
  assert.ok(consola.includes('Painel não encontrado: sumiu'));
  assert.equal(linhasTimer(consola).length, 2);
  assert.equal((await contarTicks(pagina, 10000)).atualizarDados, 2);
  await contexto.close();
});

test('a timer whose work throws or rejects is logged to the console and keeps ticking', async () => {
  const { contexto, pagina, consola, erros } = await abrir({}, () => ({ success: false }));
  await pagina.evaluate(() => {
    PAINEL.atualizarDados = async () => { throw new Error('falha de teste A'); };
    PAINEL.processarFilaAudio = () => { throw new Error('falha de teste B'); };
    PAINEL.recarregarPainelConfig = () => Promise.reject(new Error('falha de teste C'));
    globalThis.__ticks = 0;
    const original = PAINEL.atualizarDados;
    PAINEL.atualizarDados = function () { globalThis.__ticks++; return original.call(this); };
  });
  await pagina.clock.runFor(60000);
  assert.equal(await pagina.evaluate(() => globalThis.__ticks), 30);
  await pagina.waitForFunction(() => true);
  assert.deepEqual(erros, []);
  for (const [timer, texto] of [['api', 'A'], ['audio', 'B'], ['config', 'C']]) {
    assert.ok(consola.some((l) => l.startsWith(`Falha no timer ${timer}:`) && l.includes(`falha de teste ${texto}`)), `timer ${timer}`);
  }
  await contexto.close();
});

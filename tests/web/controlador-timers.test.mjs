// The periodic timers: their periods, the refresh timer's restart when the
// panel configuration changes the interval, and callbacks that never throw out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptLinhaDoTempo, scriptDisparos, gravarPedidos, RELOGIO_PARADO, CORPO_ILEGIVEL } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

const API = 'http://nuvem.test';
const TENANT_E_PAINEL = { painel_v6: JSON.stringify({ slug: 'demo', user: 'op', painelUrlSlug: 'sala' }) };

async function abrir(armazenamento, responder) {
  const aberto = await suite.abrir({
    api: API,
    armazenamento,
    agora: RELOGIO_PARADO,
    scripts: [scriptLinhaDoTempo(), scriptDisparos()],
    antes: (p) => gravarPedidos(p, responder),
  });
  // Start-up has loaded the configuration and made its own refresh.
  await aberto.pagina.waitForFunction(() => globalThis.PAINEL.iniciado() && globalThis.__linha.at(-1) === 'desenho');
  return aberto;
}

/**
 * What the timers have set off so far: refreshes (each tick starts one, or
 * lets it pass while enough are under way), configuration reloads (each asks
 * the cloud for the configuration) and announcement ticks (the 1500 ms timer).
 */
const feitos = (pagina) => pagina.evaluate(() => {
  const { iniciadas, voo } = globalThis.PAINEL.contagemAtualizacoes();
  return {
    atualizarDados: iniciadas + voo.adiadas,
    processarFilaAudio: globalThis.__disparos[1500] ?? 0,
    recarregarPainelConfig: globalThis.__linha.filter((e) => e === 'OBTER_PAINEL_CONFIG').length,
  };
});

/** Runs the paused clock for `ms` and counts the ticks of each timer in that time. */
async function contarTicks(pagina, ms) {
  const antes = await feitos(pagina);
  await pagina.clock.runFor(ms);
  const depois = await feitos(pagina);
  return Object.fromEntries(Object.keys(antes).map((n) => [n, depois[n] - antes[n]]));
}

const linhasTimer = (consola) => consola.filter((l) => l.startsWith('⏱'));

test('periods: announcements every 1500 ms, refresh every 2000 ms, configuration reload every 60000 ms', async () => {
  const { contexto, pagina, consola } = await abrir(TENANT_E_PAINEL, () => ({ success: false }));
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
  const { contexto, pagina, consola } = await abrir(TENANT_E_PAINEL, responder);
  await pagina.waitForFunction(() => globalThis.__painel.painel().intervalo_atualizacao_ms === 5000);
  // The start mode's own refresh comes after the configuration; the clock is paused, so it is the only one.
  assert.equal((await feitos(pagina)).atualizarDados, 1);
  assert.deepEqual(linhasTimer(consola), ['⏱  Painel atualiza dados a cada 2000ms', '⏱  Painel atualiza dados a cada 5000ms']);
  assert.equal((await contarTicks(pagina, 10000)).atualizarDados, 2);

  // The reload a minute later brings the same interval: no restart.
  const recargas = async () => (await feitos(pagina)).recarregarPainelConfig;
  const antes = await recargas();
  await pagina.evaluate(() => { globalThis.__carga = globalThis.__painel.cargaPainel(); });
  await contarTicks(pagina, 50000);
  assert.equal(await recargas(), antes + 1);
  // Each load of the configuration leaves a new record of what it did.
  await pagina.waitForFunction(() => globalThis.__painel.cargaPainel() !== globalThis.__carga);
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
  // A settings record whose tenant cannot be read fails the refresh (it throws in its promise) and the
  // configuration reload (a rejection); an announcement queue whose length cannot be read fails the
  // announcement tick (it throws).
  await pagina.evaluate(() => {
    const falha = (texto) => () => { throw new Error(`falha de teste ${texto}`); };
    globalThis.__painel.corromper({
      config: Object.defineProperty({}, 'slug', { get: falha('A') }),
      filaAudio: Object.defineProperty({}, 'length', { get: falha('B') }),
    });
  });
  await pagina.clock.runFor(60000);
  await pagina.waitForFunction(() => true);
  assert.deepEqual(erros, []);
  const falhas = (timer, texto) => consola.filter((l) => l.startsWith(`Falha no timer ${timer}:`) && l.includes(`falha de teste ${texto}`)).length;
  assert.deepEqual({ api: falhas('api', 'A'), audio: falhas('audio', 'B'), config: falhas('config', 'A') }, { api: 30, audio: 40, config: 1 });
  await contexto.close();
});

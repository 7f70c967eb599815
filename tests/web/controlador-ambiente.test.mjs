/* global PAINEL, PAINEL_DEBUG */
// Environments in the document: the debugging hook, the environment list and
// its labels, and the endpoint addresses the controller uses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gravarPedidos, RELOGIO_PARADO } from './support/controlador.mjs';
import { SERVIDORES } from '../../panel/lib/servidores.js';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

const abrir = (opcoes) => suite.abrir({ ...opcoes, agora: RELOGIO_PARADO, antes: (p) => gravarPedidos(p, () => ({ success: false })) });

const enderecos = (pagina) => pagina.evaluate(() => ({
  nova: PAINEL.API_URL_NOVA,
  legada: PAINEL.API_URL_LEGADA,
  base: PAINEL_DEBUG.getApiBase(),
  ambiente: PAINEL_DEBUG.getAmbiente(),
  override: localStorage.getItem('painel_url_override'),
}));

test('PAINEL_DEBUG.setUrl with an address stores the override and reloads; without one it removes it and reloads', async () => {
  const { contexto, pagina } = await abrir({});
  assert.deepEqual(await enderecos(pagina), {
    nova: `${SERVIDORES.prod}/sincronizar/api.php`,
    legada: `${SERVIDORES.prod}/sincronizar/sincronizar.php`,
    base: SERVIDORES.prod,
    ambiente: 'prod',
    override: null,
  });
  await Promise.all([pagina.waitForEvent('load'), pagina.evaluate(() => PAINEL_DEBUG.setUrl('http://127.0.0.1:9/'))]);
  await pagina.waitForFunction(() => globalThis.PAINEL !== undefined);
  assert.deepEqual(await enderecos(pagina), {
    nova: 'http://127.0.0.1:9/sincronizar/api.php',
    legada: 'http://127.0.0.1:9/sincronizar/sincronizar.php',
    base: 'http://127.0.0.1:9',
    ambiente: 'prod',
    override: 'http://127.0.0.1:9/',
  });
  await Promise.all([pagina.waitForEvent('load'), pagina.evaluate(() => PAINEL_DEBUG.setUrl(''))]);
  await pagina.waitForFunction(() => globalThis.PAINEL !== undefined);
  const r = await enderecos(pagina);
  assert.equal(r.override, null);
  assert.equal(r.nova, `${SERVIDORES.prod}/sincronizar/api.php`);
  await contexto.close();
});

test('env=test in the address wins over the stored environment; the list applies and stores a choice', async () => {
  const { contexto, pagina, consola } = await abrir({ query: '?env=test', armazenamento: { painel_ambiente: 'prod' } });
  let r = await enderecos(pagina);
  assert.equal(r.ambiente, 'test');
  assert.equal(r.nova, `${SERVIDORES.test}/sincronizar/api.php`);
  assert.equal(await pagina.evaluate(() => globalThis.__painel.ambiente()), 'test');
  assert.equal(await pagina.evaluate(() => localStorage.getItem('painel_ambiente')), 'prod', 'reading env writes nothing');

  const rotulos = await pagina.evaluate(() => [...document.querySelectorAll('#cfg-ambiente option')].map((o) => o.textContent));
  assert.deepEqual(rotulos, [`🟢 PRODUÇÃO — ${new URL(SERVIDORES.prod).host}`, `🟠 TESTE — ${new URL(SERVIDORES.test).host}`]);

  await pagina.waitForFunction(() => globalThis.__painel.overlay().aberto);
  await pagina.evaluate(() => { globalThis.__painel.mudarOverlay({ bloqueio: 'Preencha usuário e senha' }); });
  await pagina.selectOption('#cfg-ambiente', 'prod');
  r = await pagina.evaluate(() => ({
    ambiente: globalThis.__painel.ambiente(), nova: PAINEL.API_URL_NOVA, guardado: localStorage.getItem('painel_ambiente'), bloqueio: globalThis.__painel.overlay().bloqueio,
  }));
  assert.deepEqual(r, { ambiente: 'prod', nova: `${SERVIDORES.prod}/sincronizar/api.php`, guardado: 'prod', bloqueio: '' });
  assert.ok(consola.includes(`🌐 Ambiente: prod → ${SERVIDORES.prod}`));
  await contexto.close();
});

test('with an override, changing the environment stores the key but keeps the override address', async () => {
  const { contexto, pagina } = await abrir({ api: 'http://nuvem.test', armazenamento: { painel_ambiente: 'outro' } });
  assert.equal(await pagina.evaluate(() => globalThis.__painel.ambiente()), 'outro');
  await pagina.evaluate(() => { globalThis.__painel.mudarAmbiente('test'); PAINEL.aplicarAmbiente(); });
  const r = await pagina.evaluate(() => ({ nova: PAINEL.API_URL_NOVA, guardado: localStorage.getItem('painel_ambiente'), base: PAINEL.apiBaseAtual() }));
  assert.deepEqual(r, { nova: 'http://nuvem.test/sincronizar/api.php', guardado: 'test', base: 'http://nuvem.test' });
  await contexto.close();
});

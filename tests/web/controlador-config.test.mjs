/* global PAINEL */
// The stored settings record: its stored form, the password kept by the shell
// (or in memory only, without a shell) and the move of an old stored password.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gravarPedidos, scriptShell, RELOGIO_PARADO } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

// An older record: members out of order, the password inside, an unknown member.
const ANTIGO = JSON.stringify({
  pass: 'antiga-123', user: 'op', slug: 'demo', extra: 'x', unidadeNome: 'UBS Centro', painelUrlSlug: 'sala', monitorId: null, templateOverride: 'VERTICAL',
});
const ANTIGO_SEM_SENHA = '{"slug":"demo","monitorId":null,"unidadeNome":"UBS Centro","user":"op","painelUrlSlug":"sala","templateOverride":"VERTICAL"}';

async function abrir({ armazenamento, shell }) {
  return suite.abrir({
    api: 'http://nuvem.test',
    armazenamento,
    agora: RELOGIO_PARADO,
    scripts: shell ? [scriptShell(shell)] : [],
    antes: (p) => gravarPedidos(p, () => ({ success: false, error: 'fora do ar' })),
  });
}

const ler = (pagina) => pagina.evaluate(() => ({
  v6: localStorage.getItem('painel_v6'),
  cofre: localStorage.getItem('__cofre'),
  pass: globalThis.__painel.config().pass,
  comandos: (globalThis.__pedidosShell ?? []).map((p) => p.cmd),
}));

const semSenhaNaConsola = (consola, ...senhas) => {
  for (const s of senhas) assert.ok(!consola.some((l) => l.includes(s)), `the console never shows ${s}`);
};

test('in the shell: an old stored password moves to the protected store, then the record is rewritten without it', async () => {
  const { contexto, pagina, consola } = await abrir({ armazenamento: { painel_v6: ANTIGO }, shell: {} });
  await pagina.waitForFunction(() => !localStorage.getItem('painel_v6').includes('pass'));
  let r = await ler(pagina);
  assert.equal(r.v6, ANTIGO_SEM_SENHA);
  assert.equal(r.cofre, 'antiga-123');
  assert.equal(r.pass, 'antiga-123', 'the password is used at once');
  assert.deepEqual(r.comandos, ['senha.gravar']);

  // Next start: the password comes back from the store.
  await pagina.reload();
  await pagina.waitForFunction(() => globalThis.__painel.config().pass === 'antiga-123');
  r = await ler(pagina);
  assert.deepEqual(r.comandos, ['senha.ler']);
  assert.equal(r.v6, ANTIGO_SEM_SENHA);

  // Storing: the stored form, the password to the store; none → delete.
  await pagina.evaluate(async () => {
    Object.assign(globalThis.__painel.config(), { user: 'novo', pass: 'nova-456', monitorId: 'm1' });
    delete globalThis.__painel.config().templateOverride;
    await PAINEL.salvarConfigArmazenada();
  });
  r = await ler(pagina);
  assert.equal(r.v6, '{"slug":"demo","monitorId":"m1","unidadeNome":"UBS Centro","user":"novo","painelUrlSlug":"sala"}');
  assert.equal(r.cofre, 'nova-456');
  await pagina.evaluate(async () => {
    globalThis.__painel.config().pass = null;
    await PAINEL.salvarConfigArmazenada();
  });
  r = await ler(pagina);
  assert.equal(r.cofre, null);
  assert.deepEqual(r.comandos.slice(-2), ['senha.gravar', 'senha.apagar']);

  // Removing: the record and the password are gone.
  await pagina.evaluate(async () => {
    globalThis.__painel.config().pass = 'outra-789';
    await PAINEL.salvarConfigArmazenada();
    await PAINEL.removerConfigArmazenada();
  });
  r = await ler(pagina);
  assert.equal(r.v6, null);
  assert.equal(r.cofre, null);
  assert.equal(r.comandos.at(-1), 'senha.apagar');
  semSenhaNaConsola(consola, 'antiga-123', 'nova-456', 'outra-789');
  await contexto.close();
});

test('in the shell, a failed store leaves the stored text as it was (the move is tried again next time)', async () => {
  const { contexto, pagina } = await abrir({ armazenamento: { painel_v6: ANTIGO }, shell: { falhar: ['senha.gravar'] } });
  await pagina.waitForFunction(() => globalThis.__pedidosShell?.length === 1);
  const r = await ler(pagina);
  assert.equal(r.v6, ANTIGO);
  assert.equal(r.pass, 'antiga-123');
  await contexto.close();
});

test('in a plain browser the password lives in memory for the run; saving stores the record without it', async () => {
  const { contexto, pagina, consola } = await abrir({ armazenamento: { painel_v6: ANTIGO } });
  await pagina.waitForFunction(() => globalThis.PAINEL !== undefined);
  let r = await ler(pagina);
  assert.equal(r.v6, ANTIGO, 'without a store to move it to, the old record stays');
  assert.equal(r.pass, 'antiga-123');
  await pagina.evaluate(() => PAINEL.salvarConfigArmazenada());
  r = await ler(pagina);
  assert.equal(r.v6, ANTIGO_SEM_SENHA);
  assert.equal(r.pass, 'antiga-123', 'still in memory');

  // The record survives a reload; the password does not.
  await pagina.reload();
  await pagina.waitForFunction(() => globalThis.PAINEL !== undefined);
  r = await ler(pagina);
  assert.equal(r.pass, null);
  assert.deepEqual(await pagina.evaluate(() => globalThis.__painel.config()), {
    slug: 'demo', monitorId: null, unidadeNome: 'UBS Centro', user: 'op', painelUrlSlug: 'sala', templateOverride: 'VERTICAL', pass: null,
  });
  await pagina.evaluate(() => PAINEL.removerConfigArmazenada());
  assert.equal((await ler(pagina)).v6, null);
  semSenhaNaConsola(consola, 'antiga-123');
  await contexto.close();
});

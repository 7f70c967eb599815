/* global PAINEL */
// Every request to the shell has a time limit: a shell that never answers
// ends the request with an error at the limit, an answer after it is dropped,
// and a recovery start-up waits for the kept call statuses no longer than that.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gravarPedidos, scriptShell, RELOGIO_PARADO } from './support/controlador.mjs';
import { scriptFalaWeb } from './support/fala.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

async function abrir(modo, extras = {}) {
  return suite.abrir({
    ...extras,
    api: 'http://nuvem.test',
    agora: RELOGIO_PARADO,
    // English voices only: the phrase goes to the shell.
    scripts: [scriptFalaWeb([{ lang: 'en-US', name: 'kal' }]), scriptShell(modo)],
    antes: (p) => gravarPedidos(p, () => ({ success: true, data: [] })),
  });
}

/** Starts `chamar` (a page function returning a promise) and records how and when it settles. */
const iniciar = (pagina, chamar) =>
  pagina.evaluate(`(() => {
    globalThis.__fim = null;
    const t0 = Date.now();
    (${chamar})().then(
      (valor) => { globalThis.__fim = { ok: true, valor, ms: Date.now() - t0 }; },
      (e) => { globalThis.__fim = { ok: false, erro: String(e?.message ?? e), ms: Date.now() - t0 }; },
    );
  })()`);
const fim = (pagina) => pagina.evaluate(() => globalThis.__fim);

test('a request the shell never answers fails at its limit; an answer after that is dropped', async () => {
  const { contexto, pagina } = await abrir({ calado: ['monitores.listar', 'fala.falar'] });
  await pagina.waitForFunction(() => PAINEL.iniciado());
  const longa = 'Atenção paciente '.repeat(10);
  const casos = [
    // [what, page function, its limit]
    [
      'any command: the one limit',
      `async () => {
        const m = await import(new URL('plataforma/ponte.js', document.baseURI).href);
        globalThis.__limite = m.LIMITE_RESPOSTA_SHELL_MS;
        return m.pedirAoShell('monitores.listar');
      }`,
      async () => pagina.evaluate(() => globalThis.__limite),
    ],
    [
      'speech: the bound of its phrase, longer than the one limit',
      `async () => {
        const { falar } = await import(new URL('plataforma/fala.js', document.baseURI).href);
        return falar({ texto: ${JSON.stringify(longa)}, idioma: 'pt-BR', taxa: 0.95 });
      }`,
      async () =>
        pagina.evaluate(async (t) => {
          const { limiteFalaMs } = await import(new URL('lib/voz.js', document.baseURI).href);
          return limiteFalaMs(t);
        }, longa),
    ],
  ];
  for (const [caso, chamar, limiteDe] of casos) {
    await iniciar(pagina, chamar);
    const limite = await limiteDe();
    assert.ok(limite >= 10000, `${caso}: ${limite}`);
    await pagina.clock.runFor(limite - 1);
    assert.equal(await fim(pagina), null, `${caso}: settled before its limit`);
    await pagina.clock.runFor(1);
    const r = await fim(pagina);
    assert.equal(r?.ok, false, caso);
    assert.match(r.erro, /não respondeu/, caso);
    // The late answer finds nothing waiting for it.
    await pagina.evaluate(() => globalThis.__responderCalados('tarde'));
    assert.deepEqual(await fim(pagina), r, caso);
  }
  await contexto.close();
});

test('a recovery start-up waits for the kept statuses at most the limit, and drops them when they come later', async () => {
  const { contexto, pagina } = await abrir({ recuperacao: true, calado: ['chamadas.retomar'] }, { esperarInicio: false });
  await pagina.waitForFunction(() => globalThis.__pedidosShell?.some((p) => p.cmd === 'chamadas.retomar'));
  const limite = await pagina.evaluate(async () => (await import(new URL('plataforma/ponte.js', document.baseURI).href)).LIMITE_RESPOSTA_SHELL_MS);
  await pagina.clock.runFor(limite - 1);
  assert.equal(await pagina.evaluate(() => PAINEL.iniciado()), false, 'started before the statuses or the limit');
  await pagina.clock.runFor(1);
  await pagina.waitForFunction(() => PAINEL.iniciado());
  await pagina.evaluate(() => globalThis.__responderCalados({ 7: 'EM ATENDIMENTO' }));
  // Dropped: attendance 7 in a call status is a new call.
  const novas = await pagina.evaluate(() => {
    PAINEL.detectarNovasChamadas([{ id_atendimento: 7, status_atendimento: 'EM ATENDIMENTO', nome_paciente: 'P7' }]);
    return globalThis.__painel.chamadas().fila.map((c) => c.nome_paciente);
  });
  assert.deepEqual(novas, ['P7']);
  await contexto.close();
});

// Which speech facility speaks a call: the web engine when it has a voice for
// the language, else the shell (fala.falar answers when the phrase ends), else
// the web engine as it is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abrirComFala, atendimento, detectar, estado, avancarAte, avancarPara } from './support/anuncio.mjs';
import { scriptFalaWeb } from './support/fala.mjs';
import { scriptShell } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

const INGLES = [{ lang: 'en-US', name: 'kal' }, { lang: 'en-GB', name: 'awb' }];
const pedidosFala = (pagina) => pagina.evaluate(() => globalThis.__pedidosShell.filter((p) => p.cmd.startsWith('fala.')));

/** Runs a call up to the moment its phrase is handed over; returns that moment. */
async function ateAFala(pagina, id, extra) {
  await detectar(pagina, [atendimento(id, 'EM ATENDIMENTO', extra)]);
  const e = await avancarAte(pagina, (s) => s.atual === `P${id}` && s.falando, `P${id} current`);
  await avancarPara(pagina, e.ts + 1200);
  return e.ts + 1200;
}

test('inside the shell without a voice for the language, the shell speaks and reports the end', async () => {
  const { contexto, pagina } = await abrirComFala(suite, { scripts: [scriptFalaWeb(INGLES), scriptShell({ fala: 'manual' })] });
  const t = await ateAFala(pagina, 1);
  assert.deepEqual(await pedidosFala(pagina), [
    { cmd: 'fala.falar', args: { texto: 'Atenção paciente P1. Por favor, comparecer ao Consultório Médico.', idioma: 'pt-BR', taxa: 0.95 } },
  ]);
  assert.deepEqual((await estado(pagina)).frases, [], 'the English voices are not used');
  await pagina.clock.runFor(5000);
  assert.equal((await estado(pagina)).falando, true, 'waits for the shell');
  await pagina.evaluate(() => globalThis.__terminarFalaShell(true));
  await pagina.clock.runFor(1799);
  assert.equal((await estado(pagina)).falando, true);
  await pagina.clock.runFor(1);
  assert.equal((await estado(pagina)).falando, false);

  // a failing shell ends the announcement too
  const t2 = await ateAFala(pagina, 2);
  assert.ok(t2 > t);
  await pagina.evaluate(() => globalThis.__terminarFalaShell(false));
  await pagina.clock.runFor(1800);
  assert.equal((await estado(pagina)).falando, false);
  assert.equal((await pedidosFala(pagina)).length, 2);
  await contexto.close();
});

test('inside the shell with a voice for the language, the web engine speaks', async () => {
  const { contexto, pagina } = await abrirComFala(suite, {
    scripts: [scriptFalaWeb([...INGLES, { lang: 'pt_BR', name: 'Maria' }]), scriptShell({ fala: 'manual' })],
  });
  await ateAFala(pagina, 1);
  assert.deepEqual(await pedidosFala(pagina), []);
  assert.deepEqual((await estado(pagina)).frases.map((f) => [f.lang, f.taxa]), [['pt-BR', 0.95]]);
  // another language in the panel configuration: the shell is asked for it
  await pagina.evaluate(() => { globalThis.__painel.painel().voz_chamada = 'es-ES'; globalThis.__fala.terminar(); });
  await pagina.clock.runFor(1800);
  await ateAFala(pagina, 2);
  assert.deepEqual((await pedidosFala(pagina)).map((p) => p.args.idioma), ['es-ES']);
  await contexto.close();
});

test('in a plain browser without such a voice, the web engine speaks as it can', async () => {
  const { contexto, pagina } = await abrirComFala(suite, { scripts: [scriptFalaWeb(INGLES)] });
  await ateAFala(pagina, 1);
  assert.deepEqual((await estado(pagina)).frases.map((f) => f.lang), ['pt-BR']);
  await pagina.evaluate(() => globalThis.__fala.terminar());
  await pagina.clock.runFor(1800);
  assert.equal((await estado(pagina)).falando, false);
  await contexto.close();
});

test('voices that load late: the web engine waits for them, then for at most a second', async () => {
  const { contexto, pagina } = await abrirComFala(suite, { scripts: [scriptFalaWeb([]), scriptShell({ fala: 'manual' })] });
  await ateAFala(pagina, 1);
  assert.equal(await pagina.evaluate(() => globalThis.__fala.esperandoVozes()), 1);
  await pagina.evaluate(() => globalThis.__fala.definirVozes([{ lang: 'pt-BR', name: 'Maria' }]));
  assert.deepEqual((await estado(pagina)).frases.map((f) => f.lang), ['pt-BR']);
  assert.deepEqual(await pedidosFala(pagina), []);
  await pagina.evaluate(() => { globalThis.__fala.definirVozes([]); globalThis.__fala.terminar(); });
  await pagina.clock.runFor(1800);

  // no voice ever comes: after a second the shell speaks
  await ateAFala(pagina, 2);
  await pagina.clock.runFor(999);
  assert.deepEqual(await pedidosFala(pagina), []);
  await pagina.clock.runFor(1);
  assert.deepEqual((await pedidosFala(pagina)).map((p) => p.cmd), ['fala.falar']);
  await contexto.close();
});

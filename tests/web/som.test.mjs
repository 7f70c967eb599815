// A silent announcement is told: when the chime or the voice cannot play, the
// log says so once for the whole outage, the state record and the diagnosis
// show it until an announcement plays whole again, and every call is still
// shown on the screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abrirComFala, atendimento, detectar, estado, avancarAte, avancarPara } from './support/anuncio.mjs';
import { scriptFalaWeb } from './support/fala.mjs';
import { scriptShell } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';
import { ate } from './support/sincronia.mjs';

const suite = suiteWeb();

// English voices only: the shell speaks, and the test reports how it went.
const INGLES = [{ lang: 'en-US', name: 'kal' }];

/** From now on the chime element's play() fails while `__chimeMudo` is set. */
const chimeQuePodeFalhar = (pagina) =>
  pagina.evaluate(() => {
    const beep = document.getElementById('beep');
    const tocar = beep.play.bind(beep);
    beep.play = () => (globalThis.__chimeMudo ? Promise.reject(new DOMException('no audio output', 'NotAllowedError')) : tocar());
  });

const som = (pagina) =>
  pagina.evaluate(() => ({
    indisponivel: globalThis.__painel.som().indisponivel,
    diag: document.getElementById('diag-som').textContent,
    logs: globalThis.__painel.logs().filter((l) => l.area === 'SOM').map((l) => l.tipo),
  }));

/** Announces call `id` to its end, the shell's voice ending well or not. */
async function anunciar(pagina, id, vozOk) {
  await detectar(pagina, [atendimento(id, 'EM ATENDIMENTO')]);
  const e = await avancarAte(pagina, (s) => s.atual === `P${id}` && s.falando, `P${id} current`);
  assert.equal(e.overlay, true, `P${id} is shown on the screen`);
  assert.equal(e.cf[0], `P${id}`);
  await avancarPara(pagina, e.ts + 1200);
  await pagina.evaluate((ok) => globalThis.__terminarFalaShell(ok), vozOk);
  await pagina.clock.runFor(1800);
  assert.equal((await estado(pagina)).falando, false);
}

test('an outage is logged once, shown until sound comes back, and every call is still shown', async () => {
  const { contexto, pagina } = await abrirComFala(suite, {
    scripts: [scriptFalaWeb(INGLES), scriptShell({ fala: 'manual' })],
  });
  await chimeQuePodeFalhar(pagina);
  assert.deepEqual(await som(pagina), { indisponivel: false, diag: 'ok', logs: [] });
  // [call, chime fails, voice ends well, sound unavailable afterwards, SOM log kinds so far]
  const passos = [
    [1, false, true, false, []],
    [2, false, false, true, ['error']],
    [3, false, false, true, ['error']],
    [4, true, true, true, ['error']],
    [5, false, true, false, ['success', 'error']],
    [6, true, true, true, ['error', 'success', 'error']],
  ];
  for (const [id, chimeMudo, vozOk, indisponivel, logs] of passos) {
    await pagina.evaluate((m) => { globalThis.__chimeMudo = m; }, chimeMudo);
    await anunciar(pagina, id, vozOk);
    // The chime's outcome comes from the real media element, in real time.
    await ate(async () => {
      const a = await som(pagina);
      return a.indisponivel === indisponivel && a.logs.length === logs.length;
    }, `the sound's report after P${id}`);
    const agora = await som(pagina);
    assert.equal(agora.indisponivel, indisponivel, `after P${id}`);
    assert.match(agora.diag, indisponivel ? /sem saída de som/ : /^ok$/, `after P${id}`);
    assert.deepEqual(agora.logs, logs, `after P${id}`);
  }
  const textos = await pagina.evaluate(() => globalThis.__painel.logs().filter((l) => l.area === 'SOM').map((l) => l.msg));
  assert.ok(textos.every((t) => !/P\d/.test(t)), 'no name in the sound lines');
  await contexto.close();
});

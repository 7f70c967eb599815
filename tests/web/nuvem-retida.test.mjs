// A cloud that holds every request and never answers: each request gives up
// after its time limit, so the sync indicator and the empty-call text say the
// connection failed, the settings overlay still opens (its lists saying they
// failed), the requests waiting at any moment stay bounded, and once the cloud
// answers again no pile of stale refreshes lands at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { configArmazenada } from './support/painel-parado.mjs';
import { scriptShell } from './support/controlador.mjs';
import { assentar } from './support/sincronia.mjs';
import { reterPedidos } from './support/retencao.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';
import { LIMITE_PEDIDO_MS } from '../../panel/lib/http.js';
import { MSG_FALHA_CONEXAO } from '../../panel/app/regioes.js';
import { MSG_FALHA_PAINEIS, MSG_FALHA_UNIDADES } from '../../panel/app/overlay.js';

const AGORA = new Date(2026, 11, 15, 9, 0, 0).getTime();
const INTERVALO = 2000;
// A refresh asks up to three sources one after the other.
const REFRESH_MAX_MS = 3 * LIMITE_PEDIDO_MS;
const suite = suiteComNuvem();

/** Runs the paused clock a second at a time until `pronto` holds; returns the time it took. */
async function ate(pagina, pronto, limiteMs, oque) {
  for (let t = 0; t <= limiteMs; t += 1000) {
    if (await pronto()) return t;
    await pagina.clock.runFor(1000);
  }
  throw new Error(`${oque}: not within ${limiteMs} ms of the panel's clock`);
}

test('a cloud holding every request: error within the limit, the overlay opens, no burst after recovery', { skip: semNuvem ?? false }, async () => {
  await suite.nuvem.controle('POST', 'reset');
  await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: [] });
  let retencao;
  const { pagina, contexto, erros } = await suite.abrir({
    api: suite.nuvem.base,
    agora: AGORA,
    armazenamento: { painel_v6: configArmazenada({ painelUrlSlug: 'recepcao-centro' }), __cofre: 'demo123' },
    antes: async (p) => {
      await p.addInitScript(...scriptShell());
      retencao = await reterPedidos(p);
      // Counts the requests waiting for an answer, and the most at once.
      await p.addInitScript(() => {
        const fetchOriginal = globalThis.fetch;
        globalThis.__abertos = 0;
        globalThis.__maxAbertos = 0;
        globalThis.__novos = 0;
        globalThis.fetch = function contado(...args) {
          globalThis.__maxAbertos = Math.max(globalThis.__maxAbertos, ++globalThis.__abertos);
          // Sent after the cloud recovered: it will be answered.
          const novo = globalThis.__recuperada === true;
          if (novo) globalThis.__novos++;
          const fim = () => {
            globalThis.__abertos--;
            if (novo) globalThis.__novos--;
          };
          const p = fetchOriginal.apply(this, args);
          p.then(fim, fim);
          return p;
        };
      });
    },
  });
  const estado = () => pagina.evaluate(() => ({
    sync: globalThis.__painel.sync(),
    indicador: document.getElementById('sync-indicator').classList.contains('sync-erro'),
    vazio: document.getElementById('vazio-sub').textContent,
    falhas: globalThis.__painel.logs().filter((l) => l.area === 'SYNC' && l.tipo === 'error').length,
    certos: globalThis.__painel.logs().filter((l) => l.area === 'SYNC' && l.msg.startsWith('✓')).length,
  }));

  // The first timed refresh starts one interval in; its three sources each give up after the limit.
  const tErro = await ate(pagina, async () => (await estado()).falhas > 0, INTERVALO + REFRESH_MAX_MS, 'sync error');
  const e = await estado();
  assert.deepEqual([e.sync, e.indicador, e.vazio, e.certos], ['erro', true, MSG_FALHA_CONEXAO, 0], `after ${tErro} ms`);

  // The overlay waits for the unit list (up to three sources) and the panel list, each bounded.
  await pagina.keyboard.press('0');
  await ate(pagina, () => pagina.locator('#overlay-config').isVisible(), REFRESH_MAX_MS + LIMITE_PEDIDO_MS + 1000, 'overlay');
  assert.deepEqual(await pagina.evaluate(() => [
    document.getElementById('hint-unidades').textContent, document.getElementById('hint-paineis').textContent,
    document.getElementById('cfg-painel').disabled, document.getElementById('cfg-unidade').disabled,
  ]), [MSG_FALHA_UNIDADES, MSG_FALHA_PAINEIS, false, false]);
  await pagina.keyboard.press('Escape');
  assert.ok(retencao.retidos() > 20, `${retencao.retidos()} requests held`);
  // One request per running refresh and per running voice-rule load (one of
  // each every interval, the oldest ending as the newest starts), plus those
  // of the start-up's refresh and of the overlay. Without a limit they would
  // pile up for as long as the cloud holds them.
  const maxAbertos = await pagina.evaluate(() => globalThis.__maxAbertos);
  const limite = (REFRESH_MAX_MS / INTERVALO + 1) + (LIMITE_PEDIDO_MS / INTERVALO + 1) + 3;
  assert.ok(maxAbertos <= limite, `${maxAbertos} requests waiting at once`);

  // The cloud answers again; the requests it held stay unanswered. Refreshes
  // still waiting for one end at their limit, one by one, and are dropped
  // once a newer one has landed: no pile of them lands at once.
  await retencao.soltar();
  await pagina.evaluate(() => { globalThis.__recuperada = true; });
  const porIntervalo = [];
  let certos = (await estado()).certos;
  for (let i = 0; i < Math.ceil((REFRESH_MAX_MS + INTERVALO) / INTERVALO); i++) {
    await pagina.clock.runFor(INTERVALO);
    await assentar(pagina);
    await pagina.waitForFunction(() => globalThis.__novos === 0);
    const agora = (await estado()).certos;
    porIntervalo.push(agora - certos);
    certos = agora;
  }
  // Each interval: its own refresh, and at most the older ones whose held
  // request ran out at that moment (a timed one and the start-up's own).
  assert.ok(porIntervalo.every((n) => n >= 1 && n <= 3), `refreshes landed per interval: ${porIntervalo}`);
  assert.equal((await estado()).sync, 'ok');
  assert.deepEqual(erros, []);
  await contexto.close();
});

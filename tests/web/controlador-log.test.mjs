/* global PAINEL */
// The in-memory log: at most 100 entries, newest first, the console mirror,
// messages shown as text, and the clear button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gravarPedidos, RELOGIO_PARADO } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb({ preparar: montar });
let aberto;
/** The file's own set-up, once the fixture is up. */
async function montar() {
  aberto = await suite.abrir({ api: 'http://nuvem.test', agora: RELOGIO_PARADO, antes: (p) => gravarPedidos(p, () => ({ success: false })) });
  // The list is drawn while its tab is shown.
  await aberto.pagina.click('.tab-btn[data-tab="logs"]');
}

const vista = (pagina) => pagina.evaluate(() => {
  const badge = document.getElementById('badge-logs');
  const linhas = [...document.querySelectorAll('#logs-container .log-line')];
  return {
    n: globalThis.__painel.logs().length,
    badge: badge.textContent,
    badgeVisivel: getComputedStyle(badge).display !== 'none',
    linhas: linhas.length,
    primeira: linhas[0] && [linhas[0].className, ...[...linhas[0].children].map((c) => `${c.className}:${c.textContent}`)],
    ultima: linhas.at(-1)?.querySelector('.log-msg').textContent,
    vazio: document.querySelector('#logs-container .logs-vazio')?.textContent ?? null,
    marcacao: document.querySelectorAll('#logs-container b, #logs-container img').length,
  };
});

test('the 101st entry removes the oldest; 100 shown newest first; the badge reads 100', async () => {
  const { pagina, consola } = aberto;
  await pagina.evaluate(() => {
    for (let i = 1; i <= 101; i++) PAINEL.addLog('SYNC', `entrada ${i}`, i === 101 ? 'warn' : undefined);
  });
  const v = await vista(pagina);
  assert.equal(v.n, 100);
  assert.equal(v.linhas, 100);
  assert.equal(v.badge, '100');
  assert.equal(v.badgeVisivel, true);
  const hora = await pagina.evaluate(() => new Date().toTimeString().slice(0, 8));
  assert.deepEqual(v.primeira, ['log-line log-warn', `log-time:${hora}`, 'log-tag:[SYNC]', 'log-msg:entrada 101']);
  assert.equal(v.ultima, 'entrada 2');
  assert.ok(consola.includes(`[${hora}] [SYNC] entrada 101`));
  assert.equal(await pagina.evaluate(() => globalThis.__painel.logs().at(-1).tipo), 'info', 'no kind gives info');
});

test('markup in a message is shown as written', async () => {
  const { pagina } = aberto;
  const msg = '<b>negrito</b> <img src=x onerror="globalThis.__xss=1"> & "aspas"';
  await pagina.evaluate((m) => PAINEL.addLog('<i>TESTE</i>', m, 'error'), msg);
  const v = await vista(pagina);
  assert.deepEqual(v.primeira.slice(2), ['log-tag:[<i>TESTE</i>]', `log-msg:${msg}`]);
  assert.equal(v.marcacao, 0);
  assert.equal(await pagina.evaluate(() => globalThis.__xss), undefined);
});

test('clearing empties the list, hides the badge and shows the empty text', async () => {
  const { pagina } = aberto;
  await pagina.evaluate(() => document.getElementById('btn-limpar-logs').click());
  const v = await vista(pagina);
  assert.equal(v.n, 0);
  assert.equal(v.linhas, 0);
  assert.equal(v.badgeVisivel, false);
  assert.equal(v.vazio, 'Nenhum log ainda. Eventos aparecerão aqui.');
});

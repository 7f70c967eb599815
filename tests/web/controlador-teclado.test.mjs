/* global PAINEL */
// The keyboard: 0 and F2 open the settings, Esc closes them unless a blocking
// message is shown, F11 switches full screen once per press.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptEspiao, gravarPedidos, RELOGIO_PARADO } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb({ preparar: montar });
let aberto;
/** The file's own set-up, once the fixture is up. */
async function montar() {
  aberto = await suite.abrir({
    api: 'http://nuvem.test',
    agora: RELOGIO_PARADO,
    scripts: [scriptEspiao(['abrirConfig', 'fecharConfig', 'init'])],
    antes: (p) => gravarPedidos(p, () => ({ success: false })),
  });
  await aberto.pagina.waitForFunction(() => globalThis.__painel.overlay().aberto === true);
  // Keys that get past the panel's handler reach this listener of the page.
  await aberto.pagina.evaluate(() => {
    globalThis.__passaram = [];
    document.body.addEventListener('keydown', (ev) => globalThis.__passaram.push(ev.key));
  });
}

/** Closes the overlay, clears the records, focuses the body. */
async function preparar(pagina, { msgBloqueio = '' } = {}) {
  await pagina.evaluate((msg) => {
    globalThis.__painel.mudarOverlay({ bloqueio: '' });
    PAINEL.fecharConfig();
    globalThis.__painel.mudarOverlay({ bloqueio: msg });
    globalThis.__chamadas = [];
    globalThis.__passaram = [];
    document.body.focus();
  }, msgBloqueio);
}

const estado = (pagina) => pagina.evaluate(() => ({
  aberto: globalThis.__painel.overlay().aberto,
  aba: globalThis.__painel.overlay().aba,
  chamadas: globalThis.__chamadas,
  passaram: globalThis.__passaram,
}));

test('0 (either key) and F2 open the settings once per press and go no further', async () => {
  const { pagina } = aberto;
  for (const tecla of ['0', 'Numpad0', 'F2']) {
    await preparar(pagina);
    await pagina.evaluate(() => { globalThis.__painel.mudarOverlay({ aba: 'logs' }); });
    await pagina.keyboard.press(tecla);
    await pagina.waitForFunction(() => globalThis.__painel.overlay().aberto);
    const e = await estado(pagina);
    assert.deepEqual(e.chamadas, ['abrirConfig'], tecla);
    assert.equal(e.aba, 'config', `${tecla} shows the configuration tab`);
    assert.deepEqual(e.passaram, [], `${tecla} does not reach the page`);
  }
});

test('0 typed in a field is typed; F2 in the same field opens the settings', async () => {
  const { pagina } = aberto;
  await preparar(pagina);
  await pagina.evaluate(() => PAINEL.abrirConfig());
  await pagina.evaluate(() => { globalThis.__chamadas = []; });
  await pagina.fill('#login-user', '');
  await pagina.focus('#login-user');
  await pagina.keyboard.press('0');
  assert.equal(await pagina.inputValue('#login-user'), '0');
  assert.deepEqual((await estado(pagina)).chamadas, []);
  await pagina.keyboard.press('F2');
  assert.deepEqual((await estado(pagina)).chamadas, ['abrirConfig']);
  assert.equal(await pagina.inputValue('#login-user'), '0');
});

test('Esc closes the settings, unless a blocking message is shown', async () => {
  const { pagina } = aberto;
  await preparar(pagina, { msgBloqueio: 'Preencha usuário e senha' });
  await pagina.evaluate(() => { globalThis.__painel.mudarOverlay({ aberto: true }); });
  await pagina.keyboard.press('Escape');
  assert.equal((await estado(pagina)).aberto, true);
  await pagina.evaluate(() => { globalThis.__painel.mudarOverlay({ bloqueio: '' }); });
  await pagina.keyboard.press('Escape');
  const e = await estado(pagina);
  assert.equal(e.aberto, false);
  assert.deepEqual(e.passaram, ['Escape', 'Escape'], 'Esc travels on');
});

test('F11 switches full screen once per press, though it reaches three levels', async () => {
  const { pagina } = aberto;
  await preparar(pagina);
  await pagina.evaluate(() => {
    let cheia = null;
    globalThis.__telaCheia = { pedir: 0, sair: 0 };
    Object.defineProperty(document, 'fullscreenElement', { configurable: true, get: () => cheia });
    document.documentElement.requestFullscreen = () => { globalThis.__telaCheia.pedir++; cheia = document.documentElement; return Promise.resolve(); };
    document.exitFullscreen = () => { globalThis.__telaCheia.sair++; cheia = null; return Promise.reject(new Error('recusado')); };
  });
  await pagina.keyboard.press('F11');
  assert.deepEqual(await pagina.evaluate(() => globalThis.__telaCheia), { pedir: 1, sair: 0 });
  await pagina.keyboard.press('F11');
  assert.deepEqual(await pagina.evaluate(() => globalThis.__telaCheia), { pedir: 1, sair: 1 });
  assert.deepEqual(aberto.erros, [], 'a refused exit is ignored');
});

test('after a click on the panel the body has the focus and 0 still opens the settings', async () => {
  const { pagina } = aberto;
  await preparar(pagina);
  await pagina.focus('#login-user');
  await pagina.click('#painel-header');
  assert.equal(await pagina.evaluate(() => document.activeElement === document.body), true);
  await pagina.keyboard.press('0');
  assert.deepEqual((await estado(pagina)).chamadas, ['abrirConfig']);
  assert.equal(await pagina.evaluate(() => document.body.tabIndex), 0);
});

test('a run of resizes re-applies the layout once, 150 ms after the last one', async () => {
  const { pagina } = aberto;
  await pagina.evaluate(() => {
    globalThis.__layouts = 0;
    const original = PAINEL.renderAppStyles;
    PAINEL.renderAppStyles = function () { globalThis.__layouts++; return original.call(this); };
  });
  // The engine paces real resize events by its frames; dispatching them
  // keeps the run's timing under the test's clock.
  for (let i = 0; i < 4; i++) {
    await pagina.evaluate(() => window.dispatchEvent(new Event('resize')));
    await pagina.clock.runFor(100);
  }
  assert.equal(await pagina.evaluate(() => globalThis.__layouts), 0);
  await pagina.clock.runFor(49);
  assert.equal(await pagina.evaluate(() => globalThis.__layouts), 0);
  await pagina.clock.runFor(1);
  assert.equal(await pagina.evaluate(() => globalThis.__layouts), 1);
  await pagina.clock.runFor(1000);
  assert.equal(await pagina.evaluate(() => globalThis.__layouts), 1);
});

/* global PAINEL */
// The keyboard: 0 and F2 open the settings, Esc closes them unless a blocking
// message is shown, F11 switches full screen once per press. Logged in, each
// opening of the settings loads the unit list: its first request tells how
// many times the settings were opened.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gravarPedidos, RELOGIO_PARADO } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb({ preparar: montar });
let aberto;
let pedidos;
let desde = 0;
/** The file's own set-up, once the fixture is up: a tenant logged in, a cloud that answers nothing. */
async function montar() {
  aberto = await suite.abrir({
    api: 'http://nuvem.test',
    agora: RELOGIO_PARADO,
    armazenamento: { painel_v6: JSON.stringify({ slug: 'demo', user: 'op' }) },
    antes: async (p) => { pedidos = await gravarPedidos(p, () => ({ success: false })); },
  });
  // Start-up's own unit list and refresh are over.
  await aberto.pagina.waitForFunction(() => globalThis.PAINEL.contagemAtualizacoes().aplicada >= 1);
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
    globalThis.__passaram = [];
    document.body.focus();
  }, msgBloqueio);
  desde = pedidos.length;
}

/** How many times the settings were opened since `preparar`: the unit list's first request, once per opening. */
const aberturas = () => pedidos.slice(desde).filter((p) => p.acao === 'LER_DADOS_PAINEL' && p.tipo === 'UNIDADES').length;

const estado = async (pagina) => ({
  ...await pagina.evaluate(() => ({
    aberto: globalThis.__painel.overlay().aberto,
    aba: globalThis.__painel.overlay().aba,
    passaram: globalThis.__passaram,
  })),
  aberturas: aberturas(),
});

test('0 (either key) and F2 open the settings once per press and go no further', async () => {
  const { pagina } = aberto;
  for (const tecla of ['0', 'Numpad0', 'F2']) {
    await preparar(pagina);
    await pagina.evaluate(() => { globalThis.__painel.mudarOverlay({ aba: 'logs' }); });
    await pagina.keyboard.press(tecla);
    await pagina.waitForFunction(() => globalThis.__painel.overlay().aberto);
    const e = await estado(pagina);
    assert.equal(e.aberturas, 1, tecla);
    assert.equal(e.aba, 'config', `${tecla} shows the configuration tab`);
    assert.deepEqual(e.passaram, [], `${tecla} does not reach the page`);
  }
});

test('0 typed in a field is typed; F2 in the same field opens the settings', async () => {
  const { pagina } = aberto;
  await preparar(pagina);
  await pagina.evaluate(() => {
    const campo = document.createElement('input');
    campo.id = 'campo-teste';
    document.body.append(campo);
  });
  await pagina.focus('#campo-teste');
  await pagina.keyboard.press('0');
  assert.equal(await pagina.inputValue('#campo-teste'), '0');
  assert.deepEqual(await estado(pagina), { aberto: false, aba: 'config', passaram: ['0'], aberturas: 0 });
  await pagina.keyboard.press('F2');
  await pagina.waitForFunction(() => globalThis.__painel.overlay().aberto);
  assert.equal((await estado(pagina)).aberturas, 1);
  assert.equal(await pagina.inputValue('#campo-teste'), '0');
  await pagina.evaluate(() => document.getElementById('campo-teste').remove());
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
  await pagina.waitForFunction(() => globalThis.__painel.overlay().aberto);
  assert.equal((await estado(pagina)).aberturas, 1);
  assert.equal(await pagina.evaluate(() => document.body.tabIndex), 0);
});

test('a run of resizes re-applies the layout once, 150 ms after the last one', async () => {
  const { pagina } = aberto;
  // Each layout writes the template on #app, even when it is the same one.
  await pagina.evaluate(() => {
    globalThis.__layouts = 0;
    new MutationObserver((r) => { globalThis.__layouts += r.length; })
      .observe(document.getElementById('app'), { attributes: true, attributeFilter: ['data-layout'] });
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

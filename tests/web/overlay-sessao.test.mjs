// The settings overlay against the cloud stand-in: logging in with one and
// with several panels, keyboard-only use from login to save, what saving
// stores, logging out, a stored unit no longer offered, and the display list.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { scriptShell } from './support/controlador.mjs';
import {
  entrar, visivel, lerConfigArmazenada, abrirComF2, configGuardada, pararRelogio, logs,
} from './support/operador.mjs';
import { suiteComNuvem } from './support/suite.mjs';

const suite = suiteComNuvem();

beforeEach(async () => {
  await suite.nuvem.controle('POST', 'reset');
});

const opcoes = (pagina, sel) => pagina.evaluate((s) => [...document.querySelectorAll(`${s} option`)].map((o) => o.textContent), sel);
const focado = (pagina) => pagina.evaluate(() => document.activeElement?.id ?? '');

/**
 * Opens the panel with the settings record `guardado` stored (and more
 * storage items and init scripts), once start-up's refresh has ended; then
 * stops its timers.
 */
async function abrirGuardado(guardado, { armazenamento = {}, scripts = [] } = {}) {
  const aberto = await suite.abrir({
    api: suite.nuvem.base, relogio: true, armazenamento: { painel_v6: configGuardada(guardado), ...armazenamento }, scripts,
  });
  await aberto.pagina.waitForFunction(() => globalThis.__painel.sync() !== 'aguardando' && globalThis.__painel.sync() !== 'sincronizando');
  await pararRelogio(aberto.pagina);
  return aberto;
}

/** Presses Tab (or Shift+Tab) until the element with `id` has the focus. */
async function tabAte(pagina, id, tecla = 'Tab') {
  for (let i = 0; i < 25; i++) {
    if ((await focado(pagina)) === id) return;
    await pagina.keyboard.press(tecla);
  }
  assert.fail(`the keyboard never reached #${id}`);
}

test('login by Enter: one panel is chosen with its hint; with four none is', async () => {
  const { pagina, contexto } = await suite.abrir({ api: suite.nuvem.base, relogio: true });
  await pagina.waitForSelector('#overlay-config', { state: 'visible' });
  await pararRelogio(pagina);
  await entrar(pagina, 'operador', 'serra456', { enter: '#login-user' });
  assert.equal(await pagina.textContent('#auth-slug'), 'serra-azul');
  assert.equal(await pagina.inputValue('#cfg-painel'), 'recepcao');
  assert.equal(await pagina.textContent('#paineis-count'), '(1 disponível)');
  assert.equal(await pagina.textContent('#hint-paineis'), '✅ Painel selecionado — layout, cores e logomarca serão aplicados ao salvar.');
  assert.equal(await pagina.textContent('#unidades-count'), '(1)');
  assert.deepEqual(await opcoes(pagina, '#cfg-unidade'), ['Todas as unidades', 'UBS Serra Azul']);
  assert.deepEqual(await opcoes(pagina, '#cfg-monitor'), ['Padrão'], 'no shell: the default display alone');

  await pagina.click('#btn-logout');
  await entrar(pagina, 'operador', 'demo123', { enter: '#login-pass' });
  assert.equal(await pagina.textContent('#auth-slug'), 'demo');
  assert.equal(await pagina.textContent('#paineis-count'), '(4 disponíveis)');
  assert.equal(await pagina.inputValue('#cfg-painel'), '');
  assert.equal(await visivel(pagina, '#hint-paineis'), false);
  assert.equal(await pagina.textContent('#unidades-count'), '(3)');
  assert.deepEqual((await logs(pagina)).filter(([, m]) => /painéis disponíveis/.test(m)).map(([, m]) => m),
    ['1 unidades, 1 painéis disponíveis', '3 unidades, 4 painéis disponíveis']);
  await contexto.close();
});

test('keyboard only: log in, choose every list, save and close; exactly the chosen values are stored', async () => {
  const { pagina, contexto, consola } = await suite.abrir({ api: suite.nuvem.base, relogio: true });
  await pagina.waitForSelector('#overlay-config', { state: 'visible' });
  await pararRelogio(pagina);
  await tabAte(pagina, 'login-user');
  await pagina.keyboard.type('operador');
  await pagina.keyboard.press('Tab');
  assert.equal(await focado(pagina), 'login-pass');
  await pagina.keyboard.type('demo123');
  await pagina.keyboard.press('Enter');
  await pagina.waitForSelector('#bloco-auth', { state: 'visible' });
  await pagina.waitForFunction(() => !globalThis.__painel.overlay().logando);

  // Panel: the first one, by arrow key; it takes effect at once.
  await tabAte(pagina, 'cfg-painel');
  const anel = await pagina.evaluate(() => getComputedStyle(document.activeElement).boxShadow);
  assert.notEqual(anel, 'none', 'a focused list shows its ring');
  await pagina.keyboard.press('ArrowDown');
  await pagina.waitForFunction(() => globalThis.__painel.painel().url_slug === 'recepcao-centro');
  // Template before unit and monitor (a template preview re-renders the lists).
  await tabAte(pagina, 'cfg-template');
  for (let i = 0; i < 8; i++) await pagina.keyboard.press('ArrowDown');
  assert.equal(await pagina.inputValue('#cfg-template'), 'MINIMAL');
  assert.equal(await pagina.getAttribute('#app', 'data-layout'), 'MINIMAL', 'previewed behind the overlay');
  await tabAte(pagina, 'cfg-unidade', 'Shift+Tab');
  await pagina.keyboard.press('ArrowDown');
  await pagina.keyboard.press('ArrowDown');
  await tabAte(pagina, 'cfg-monitor');
  await tabAte(pagina, 'btn-salvar');
  const contorno = await pagina.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
  assert.equal(contorno, 'solid', 'a focused button shows its outline');
  const timers = () => consola.filter((l) => l.startsWith('⏱  Painel atualiza dados a cada')).length;
  const timersAntes = timers();
  const linhaTimer = pagina.waitForEvent('console', { predicate: (m) => m.text().startsWith('⏱  Painel atualiza dados a cada') });
  await pagina.keyboard.press('Enter');
  await pagina.waitForSelector('#overlay-config', { state: 'hidden' });

  const guardado = await lerConfigArmazenada(pagina);
  assert.equal(guardado, configGuardada({
    slug: 'demo', user: 'operador', unidadeNome: 'Centro de Saúde São José', painelUrlSlug: 'recepcao-centro', templateOverride: 'MINIMAL',
  }));
  assert.ok(!JSON.stringify(await pagina.evaluate(() => ({ ...localStorage }))).includes('demo123'), 'no password in storage');
  assert.match((await linhaTimer).text(), /a cada 2000ms$/, 'saving restarts the refresh timer');
  assert.equal(timers(), timersAntes + 1);
  // Keyboard to reopen, and Esc to close.
  await pagina.keyboard.press('F2');
  await pagina.waitForSelector('#overlay-config', { state: 'visible' });
  await pagina.keyboard.press('Escape');
  await pagina.waitForSelector('#overlay-config', { state: 'hidden' });
  await contexto.close();
});

test('logging out removes the stored settings, shows the login block and leaves the last data on screen', async () => {
  const { pagina, contexto } = await suite.abrir({
    api: suite.nuvem.base,
    relogio: true,
    armazenamento: { painel_v6: configGuardada({ slug: 'demo', user: 'operador', painelUrlSlug: 'recepcao-centro' }) },
  });
  await pagina.waitForFunction(() => globalThis.__painel.sync() === 'ok' && document.querySelectorAll('#scroll-fila > *').length > 0
    && !document.querySelector('#scroll-fila .lista-vazia'));
  await pararRelogio(pagina);
  // The queue is compared by its cards' ids: the wait texts move on with the clock.
  const tela = () => pagina.evaluate(() => [
    [...document.querySelectorAll('#scroll-fila .card')].map((c) => c.dataset.id).join(','),
    ...['#painel-nome', '#painel-unidade', '#hc-banco'].map((s) => document.querySelector(s).textContent),
  ]);
  const antes = await tela();
  await abrirComF2(pagina);
  await pagina.click('#btn-logout');
  assert.equal(await lerConfigArmazenada(pagina), null);
  assert.ok(await visivel(pagina, '#overlay-config'), 'the overlay stays open');
  assert.ok(await visivel(pagina, '#bloco-login'));
  assert.equal(await visivel(pagina, '#bloco-auth'), false);
  assert.deepEqual(await tela(), antes);
  assert.deepEqual(await pagina.evaluate(() => [globalThis.__painel.overlay().unidades.length, globalThis.__painel.overlay().paineis.length, globalThis.__painel.config().slug]), [0, 0, null]);
  await contexto.close();
});

test('a stored unit that is no longer offered selects nothing, and saving then stores no unit', async () => {
  const { pagina, contexto } = await abrirGuardado({ slug: 'demo', user: 'operador', unidadeNome: 'UBS Fechada' });
  await abrirComF2(pagina);
  assert.equal(await pagina.textContent('#unidades-count'), '(3)');
  assert.equal(await pagina.evaluate(() => document.querySelector('#cfg-unidade').selectedIndex), -1);
  await pagina.click('#btn-salvar');
  await pagina.waitForSelector('#overlay-config', { state: 'hidden' });
  assert.equal(await lerConfigArmazenada(pagina), configGuardada({ slug: 'demo', user: 'operador', templateOverride: null }));
  await contexto.close();
});

test('inside the shell, its displays follow "Padrão" and the chosen one is told to the shell at saving', async () => {
  const monitores = [{ id: '\\\\.\\DISPLAY1', name: 'LG 43' }, { id: '\\\\.\\DISPLAY2', name: 'Samsung 50' }];
  const { pagina, contexto } = await abrirGuardado({ slug: 'demo', user: 'operador', monitorId: '\\\\.\\DISPLAY1' }, {
    scripts: [scriptShell({ monitores })],
  });
  await abrirComF2(pagina);
  await pagina.waitForFunction(() => document.querySelectorAll('#cfg-monitor option').length === 3);
  assert.deepEqual(await opcoes(pagina, '#cfg-monitor'), ['Padrão', 'LG 43', 'Samsung 50']);
  assert.equal(await pagina.inputValue('#cfg-monitor'), '\\\\.\\DISPLAY1', 'the stored display is selected');
  await pagina.selectOption('#cfg-monitor', '\\\\.\\DISPLAY2');
  await pagina.selectOption('#cfg-template', 'VERTICAL');
  assert.equal(await pagina.inputValue('#cfg-monitor'), '\\\\.\\DISPLAY2', 'an unsaved choice survives the re-render');
  await pagina.click('#btn-salvar');
  await pagina.waitForSelector('#overlay-config', { state: 'hidden' });
  assert.equal(JSON.parse(await lerConfigArmazenada(pagina)).monitorId, '\\\\.\\DISPLAY2');
  const pedidos = await pagina.evaluate(() => globalThis.__pedidosShell.filter((p) => p.cmd.startsWith('monitores.')));
  assert.deepEqual(pedidos, [
    { cmd: 'monitores.listar', args: {} },
    { cmd: 'monitores.escolher', args: { id: '\\\\.\\DISPLAY2' } },
  ]);
  await contexto.close();
});

test('a stored panel and unit that the lists cannot confirm stay selected, and saving stores them unchanged', async (t) => {
  const guardado = { slug: 'demo', user: 'operador', unidadeNome: 'Centro de Saúde São José', painelUrlSlug: 'sao-jose' };
  const unidadesFalham = [
    { endpoint: 'api.php', acao: 'LER_DADOS_PAINEL', tipo: 'UNIDADES', modo: 'status', status: 500 },
    { endpoint: 'api.php', acao: 'OBTER_DADOS_TABELA_SINCRONIZADOS', modo: 'derrubar' },
    { endpoint: 'sincronizar.php', acao: 'ler_dados_painel', tipo: 'UNIDADES', modo: 'nao_json' },
  ];
  const casos = [
    // A restart without a keyring: no password, so the panel list cannot be asked for.
    { nome: 'keyring absent, unit list failing', shell: { falhar: ['senha.gravar'] }, falhas: unidadesFalham, pediuPaineis: false },
    { nome: 'password kept, both lists failing', shell: {}, cofre: { __cofre: 'demo123' },
      falhas: [...unidadesFalham, { endpoint: 'api.php', acao: 'LISTAR_PAINEIS', modo: 'status', status: 503 }], pediuPaineis: true },
  ];
  for (const caso of casos) {
    await t.test(caso.nome, async () => {
      await suite.nuvem.controle('POST', 'reset');
      await suite.nuvem.controle('POST', 'falhas', { falhas: caso.falhas });
      const { pagina, contexto } = await abrirGuardado(guardado, { armazenamento: caso.cofre, scripts: [scriptShell({ monitores: [], ...caso.shell })] });
      await abrirComF2(pagina);
      assert.deepEqual(await opcoes(pagina, '#cfg-painel'), ['— Modo livre (sem personalização) —', 'sao-jose (não confirmado)']);
      assert.deepEqual(await opcoes(pagina, '#cfg-unidade'), ['Todas as unidades', 'Centro de Saúde São José (não confirmado)']);
      assert.equal(await pagina.inputValue('#cfg-painel'), 'sao-jose');
      assert.equal(await pagina.inputValue('#cfg-unidade'), 'Centro de Saúde São José');
      await pagina.click('#btn-salvar');
      await pagina.waitForSelector('#overlay-config', { state: 'hidden' });
      assert.equal(await lerConfigArmazenada(pagina), configGuardada({ ...guardado, templateOverride: null }));
      assert.equal(await pagina.evaluate(() => globalThis.__painel.painel().url_slug), 'sao-jose', 'the stored panel stays in force');
      const pedidos = (await suite.nuvem.controle('GET', 'requisicoes')).requisicoes;
      assert.equal(pedidos.some((r) => r.acao === 'LISTAR_PAINEIS'), caso.pediuPaineis);
      assert.ok(pedidos.some((r) => r.falha && r.acao === 'LER_DADOS_PAINEL'), 'the unit list did fail');
      await contexto.close();
    });
  }
});

test('a password the store does not take: a log line, a hint under SALVAR and the diagnosis say it lasts until a restart', async (t) => {
  const AVISO = '⚠️ A senha não pôde ser guardada neste computador: ela vale só até o painel reiniciar.';
  const casos = [
    { nome: 'the store refuses it', cofreRecusa: true, log: true, dica: AVISO, diag: '⚠️ não guardada: vale só até reiniciar' },
    { nome: 'the store takes it', cofreRecusa: false, log: false, dica: null, diag: 'guardada no cofre' },
  ];
  for (const caso of casos) {
    await t.test(caso.nome, async () => {
      const { pagina, contexto } = await suite.abrir({
        api: suite.nuvem.base,
        relogio: true,
        scripts: [scriptShell({ monitores: [], falhar: caso.cofreRecusa ? ['senha.gravar'] : [] })],
      });
      await pagina.waitForSelector('#overlay-config', { state: 'visible' });
      await pararRelogio(pagina);
      await entrar(pagina, 'operador', 'demo123');
      assert.equal(await visivel(pagina, '#hint-senha'), false, 'nothing to say before saving');
      await pagina.click('#btn-salvar');
      await pagina.waitForSelector('#overlay-config', { state: 'hidden' });
      const avisos = (await logs(pagina)).filter(([, m]) => /Senha não guardada/.test(m));
      assert.deepEqual(avisos, caso.log ? [['warn', '⚠️ Senha não guardada no cofre do sistema: vale só até o painel reiniciar']] : []);
      await abrirComF2(pagina);
      assert.equal(await visivel(pagina, '#hint-senha'), caso.dica !== null);
      if (caso.dica) {
        assert.equal(await pagina.textContent('#hint-senha'), caso.dica);
        const [salvar, dica] = [await pagina.locator('#btn-salvar').boundingBox(), await pagina.locator('#hint-senha').boundingBox()];
        assert.ok(dica.y >= salvar.y + salvar.height, 'the hint is under SALVAR');
      }
      assert.equal(await pagina.textContent('#diag-senha'), caso.diag);
      await contexto.close();
    });
  }
});

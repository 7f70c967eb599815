/* global PAINEL -- the controller, on the page's global scope */
// The login of the settings overlay against staged cloud answers: refused
// logins and their texts, the legacy fallback, an unreachable server, empty
// fields blocking Esc, and the panel list after a login (counts, hint, choice).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rotearApi } from './support/navegador.mjs';
import { gravarRequisicoes, entrar, visivel, logs, lerConfigArmazenada, esperarFimLogin } from './support/operador.mjs';
import { suiteWeb } from './support/suite.mjs';

const API = 'http://nuvem.quorvo.test';
const suite = suiteWeb();

/**
 * Opens the panel with no stored settings (the overlay opens for a first
 * login) and a staged cloud: `respostas[acao]` answers that action, as a value
 * or a function of the request; anything else gets {success: false}.
 */
async function abrirComNuvem(respostas, opcoes = {}) {
  const aberto = await suite.abrir({ api: API, ...opcoes });
  const requisicoes = gravarRequisicoes(aberto.pagina);
  await rotearApi(aberto.pagina, async (corpo) => {
    const r = respostas[corpo?.acao];
    const json = typeof r === 'function' ? await r(corpo) : r;
    return { json: json === undefined ? { success: false } : json };
  });
  await aberto.pagina.waitForSelector('#overlay-config', { state: 'visible' });
  return { ...aberto, requisicoes };
}

test('a refused login shows error, else msg, else the default text, and logs it; the legacy login only when the answer says nothing', async () => {
  let atual;
  let legado;
  const { pagina, requisicoes, contexto } = await abrirComNuvem({
    LOGIN_PAINEL: () => atual,
    login_painel: () => legado,
  });
  const casos = [
    // current answer, legacy answer, text shown, legacy asked
    [{ success: false, error: 'Usuário ou senha inválidos', msg: 'ignorada' }, null, 'Usuário ou senha inválidos', false],
    [{ success: false, msg: 'Conta suspensa' }, null, 'Conta suspensa', false],
    [{ success: false }, null, 'Erro no login. Verifique credenciais e ambiente.', false],
    [{ success: false, error: '', msg: '' }, null, 'Erro no login. Verifique credenciais e ambiente.', false],
    [{ error: 'Token recusado' }, null, 'Token recusado', false],
    [{ msg: 'Use o endpoint antigo' }, { success: false, msg: 'Legado recusou' }, 'Legado recusou', true],
    [null, { success: false }, 'Erro no login. Verifique credenciais e ambiente.', true],
  ];
  for (const [resposta, respostaLegado, texto, pedeLegado] of casos) {
    atual = resposta;
    legado = respostaLegado;
    requisicoes.length = 0;
    await entrar(pagina, 'operador', 'senha-secreta');
    const rotulo = JSON.stringify(resposta);
    assert.equal(await pagina.textContent('#msg-bloqueio'), texto, rotulo);
    assert.ok(await visivel(pagina, '#msg-bloqueio'), rotulo);
    assert.ok(await visivel(pagina, '#bloco-login'), rotulo);
    assert.deepEqual(requisicoes.map((r) => r.acao), pedeLegado ? ['LOGIN_PAINEL', 'login_painel'] : ['LOGIN_PAINEL'], rotulo);
    assert.deepEqual(requisicoes[0].corpo, { acao: 'LOGIN_PAINEL', user: 'operador', pass: 'senha-secreta' });
    assert.deepEqual((await logs(pagina)).at(-1), ['error', `❌ ${texto}`], rotulo);
  }
  // A success without the tenant slug cannot be used: the unexpected-failure
  // message, on the console only.
  atual = { success: true };
  const nLogs = (await logs(pagina)).length;
  const erroConsola = pagina.waitForEvent('console', { predicate: (m) => m.text().startsWith('Login error:') });
  await pagina.click('#btn-login');
  await erroConsola;
  await pagina.waitForFunction(() => !globalThis.__painel.overlay().logando);
  assert.equal(await pagina.textContent('#msg-bloqueio'), 'Falha de conexão. Verifique se o ambiente está correto.');
  assert.equal((await logs(pagina)).length, nLogs, 'nothing logged');
  assert.ok(await visivel(pagina, '#bloco-login'));
  // The legacy endpoint's success decides the login too.
  atual = { msg: 'sem success' };
  legado = { success: true, slug: 'legado-slug' };
  await entrar(pagina, 'operador', 'senha-secreta');
  assert.equal(await pagina.textContent('#auth-slug'), 'legado-slug');
  assert.equal(await lerConfigArmazenada(pagina), null, 'a login is not stored until saving');
  await contexto.close();
});

test('an unreachable server: its transport message is shown and the legacy login is not tried', async () => {
  const { pagina, contexto } = await suite.abrir({ api: 'http://127.0.0.1:9' });
  const requisicoes = gravarRequisicoes(pagina);
  await pagina.waitForSelector('#overlay-config', { state: 'visible' });
  const esperado = await pagina.evaluate(async () => (await PAINEL.httpPost(PAINEL.API_URL_NOVA, { acao: 'SONDA' })).error);
  assert.ok(esperado, 'the failure answer carries the transport text');
  requisicoes.length = 0;
  await entrar(pagina, 'operador', 'x');
  assert.equal(await pagina.textContent('#msg-bloqueio'), esperado);
  assert.deepEqual(requisicoes.map((r) => r.acao), ['LOGIN_PAINEL']);
  assert.deepEqual((await logs(pagina)).at(-1), ['error', `❌ ${esperado}`]);
  await contexto.close();
});

test('empty fields block the login with no request; Esc stays blocked until the environment changes', async () => {
  const { pagina, requisicoes, contexto } = await abrirComNuvem({});
  for (const [user, pass] of [['', ''], ['operador', ''], ['', 'demo123']]) {
    await pagina.fill('#login-user', user);
    await pagina.fill('#login-pass', pass);
    await pagina.click('#btn-login');
    assert.equal(await pagina.textContent('#msg-bloqueio'), 'Preencha usuário e senha', `[${user}|${pass}]`);
    await pagina.keyboard.press('Escape');
    assert.ok(await visivel(pagina, '#overlay-config'), 'Esc does not close while the message shows');
  }
  assert.equal(requisicoes.filter((r) => /login/i.test(r.acao)).length, 0, 'no login request');
  await pagina.selectOption('#cfg-ambiente', 'test');
  assert.equal(await visivel(pagina, '#msg-bloqueio'), false, 'a change of environment clears the message');
  assert.ok((await pagina.getAttribute('#ambiente-status', 'class')).split(' ').includes('test'));
  await pagina.keyboard.press('Escape');
  await pagina.waitForSelector('#overlay-config', { state: 'hidden' });
  await contexto.close();
});

const PAINEIS = [
  { nome: 'Recepção', unidade_saude: 'UBS Centro', url_slug: 'recepcao-centro' },
  { nome: 'Painel Geral', unidade_saude: '', url_slug: 'geral' },
  { nome: 'Sala de espera', unidade_saude: 'UBS Vila Nova', url_slug: 'vila-nova-video' },
];

test('after a login: one panel is chosen at once with its hint; with two or three none is; counts and labels', async () => {
  let paineis;
  const portao = () => { let abrir; const p = new Promise((ok) => { abrir = ok; }); return { p, abrir }; };
  let login = portao();
  let listas = portao();
  const { pagina, contexto, consola } = await abrirComNuvem({
    LOGIN_PAINEL: async () => { await login.p; return { success: true, slug: 'demo' }; },
    LISTAR_PAINEIS: async () => { await listas.p; return { success: true, paineis }; },
    LER_DADOS_PAINEL: async (c) => {
      await listas.p;
      return c.tipo === 'UNIDADES'
        ? { success: true, data: [{ no_unidade_saude: 'UBS Centro' }, { no_unidade_saude: 'UBS Vila Nova' }] }
        : { success: true, data: [] };
    },
  });
  // The first attempt is held: logging in, then both lists loading.
  paineis = PAINEIS.slice(0, 1);
  await pagina.fill('#login-user', 'operador');
  await pagina.fill('#login-pass', 'demo123');
  await pagina.click('#btn-login');
  assert.equal(await pagina.textContent('#btn-login-label'), 'ENTRANDO...');
  assert.equal(await pagina.isDisabled('#btn-login'), true);
  login.abrir();
  await pagina.waitForSelector('#bloco-auth', { state: 'visible' });
  assert.equal(await pagina.textContent('#hint-paineis'), ' Carregando painéis...');
  assert.equal(await pagina.textContent('#hint-unidades'), ' Carregando unidades...');
  assert.ok(await pagina.isVisible('#hint-paineis .fa-spinner.fa-spin'));
  assert.deepEqual([await pagina.isDisabled('#cfg-painel'), await pagina.isDisabled('#cfg-unidade')], [true, true]);
  listas.abrir();
  await esperarFimLogin(pagina);
  assert.equal(await visivel(pagina, '#hint-unidades'), false);
  await pagina.click('#btn-logout');
  login = listas = { p: Promise.resolve() };

  const casos = [
    // panels, count, chosen, hint
    [1, '(1 disponível)', 'recepcao-centro', '✅ Painel selecionado — layout, cores e logomarca serão aplicados ao salvar.'],
    [2, '(2 disponíveis)', '', null],
    [3, '(3 disponíveis)', '', null],
    [0, '', '', '⚠️ Nenhum painel cadastrado para sua conta. Acesse o KOLDREN → aba Quorvo e crie um. Ou use modo livre.'],
  ];
  for (const [n, contagem, escolhido, hint] of casos) {
    paineis = PAINEIS.slice(0, n);
    await entrar(pagina, 'operador', 'demo123');
    assert.ok(await visivel(pagina, '#bloco-auth'), `${n}: logged in`);
    assert.equal(await pagina.textContent('#auth-slug'), 'demo');
    assert.equal(await pagina.textContent('#paineis-count'), contagem, `${n}: count`);
    assert.equal(await pagina.inputValue('#cfg-painel'), escolhido, `${n}: chosen`);
    assert.equal(await pagina.evaluate(() => globalThis.__painel.config().painelUrlSlug), escolhido || null);
    assert.equal(await visivel(pagina, '#hint-paineis'), hint !== null, `${n}: hint shown`);
    if (hint) assert.equal(await pagina.textContent('#hint-paineis'), hint);
    assert.equal(await pagina.textContent('#unidades-count'), '(2)');
    const l = await logs(pagina);
    assert.ok(l.some(([t, m]) => t === 'success' && m === '✓ Autenticado como demo'));
    assert.ok(l.some(([t, m]) => t === 'info' && m === `2 unidades, ${n} painéis disponíveis`));
    await pagina.click('#btn-logout');
    await pagina.waitForSelector('#bloco-login', { state: 'visible' });
  }
  assert.deepEqual(await pagina.evaluate(() => [...document.querySelectorAll('#cfg-painel option')].map((o) => o.textContent)),
    ['— Modo livre (sem personalização) —'], 'the list after a logout');
  // The three-panel labels, as the last render with panels showed them.
  paineis = PAINEIS;
  await entrar(pagina, 'operador', 'demo123');
  assert.deepEqual(await pagina.evaluate(() => [...document.querySelectorAll('#cfg-painel option')].map((o) => [o.value, o.textContent])), [
    ['', '— Modo livre (sem personalização) —'],
    ['recepcao-centro', 'Recepção · UBS Centro'],
    ['geral', 'Painel Geral'],
    ['vila-nova-video', 'Sala de espera · UBS Vila Nova'],
  ]);
  // The password typed at login is nowhere but in memory.
  const armazenado = await pagina.evaluate(() => JSON.stringify({ ...localStorage }));
  assert.ok(!armazenado.includes('demo123'));
  assert.ok(!consola.some((l) => l.includes('demo123')), 'not on the console');
  assert.ok(!(await logs(pagina)).some(([, m]) => m.includes('demo123')), 'not in the log');
  await contexto.close();
});

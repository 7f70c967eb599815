/* global PAINEL -- the controller, on the page's global scope */
// The logs tab: the diagnosis box with its grid and alert, the sync state,
// and the API tester against an unreachable server and odd answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rotearApi } from './support/navegador.mjs';
import { abrirComF2, configGuardada, logs, pararRelogio, visivel } from './support/operador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

const texto = (pagina, sel) => pagina.evaluate((s) => document.querySelector(s).textContent, sel);

/** Opens the panel logged in as `demo` (from storage), opens the overlay and its logs tab. */
async function abrirLogs({ api = 'http://nuvem.quorvo.test', unidade = null, responder } = {}) {
  const aberto = await suite.abrir({
    api,
    armazenamento: { painel_v6: configGuardada({ slug: 'demo', user: 'operador', unidadeNome: unidade }) },
    relogio: true,
  });
  if (responder) await rotearApi(aberto.pagina, (corpo) => ({ json: responder(corpo) ?? { success: false } }));
  // Start-up runs its one refresh; then the timers stop, so the log and the
  // data stay as that refresh left them.
  await aberto.pagina.waitForFunction(() => globalThis.__painel.sync() !== 'aguardando' && globalThis.__painel.sync() !== 'sincronizando');
  await pararRelogio(aberto.pagina);
  await abrirComF2(aberto.pagina);
  await aberto.pagina.click('.tab-btn[data-tab="logs"]');
  await aberto.pagina.waitForSelector('#tab-logs', { state: 'visible' });
  return aberto;
}

async function testar(pagina) {
  const antes = await pagina.evaluate(() => globalThis.__painel.logs().length);
  await pagina.click('#btn-testar-api');
  await pagina.waitForFunction((n) => !globalThis.__painel.overlay().testandoApi && globalThis.__painel.logs().length >= n + 4, antes);
  return (await logs(pagina)).slice(-4);
}

test('the API tester against an unreachable server: three blocks, three warn lines, the button back', async () => {
  const { pagina, contexto } = await abrirLogs({ api: 'http://127.0.0.1:9' });
  assert.equal(await visivel(pagina, '#teste-resultado-box'), false, 'no result before the first test');
  const linhas = await testar(pagina);
  assert.deepEqual(linhas.map(([t]) => t), ['info', 'warn', 'warn', 'warn']);
  assert.deepEqual(linhas.map(([, m]) => m), [
    "🧪 Testando API com slug='demo'...",
    'LER_DADOS_PAINEL → success=false, items=?',
    'OBTER_DADOS → success=false, atendimentos=?',
    'sincronizar.php → items=?',
  ]);
  const pre = await texto(pagina, '#teste-resultado-pre');
  const blocos = pre.split('\n\n');
  assert.equal(blocos.length, 3);
  assert.match(blocos[0], /^▶ LER_DADOS_PAINEL \(\d+ms\)\n\{\n {2}"success": false,\n {2}"error": ".+"\n\}$/);
  assert.match(blocos[1], /^▶ OBTER_DADOS_TABELA_SINCRONIZADOS \(\d+ms\)\n\{\n {2}"success": false,\n {2}"atendimentos": "\?",\n {2}"unidades": "\?"\n\}\nPrimeiro paciente:\nnull$/);
  assert.match(blocos[2], /^▶ sincronizar\.php ler_dados_painel \(\d+ms\)\nsuccess=false, items=\?\n$/);
  assert.ok(await visivel(pagina, '#teste-resultado-box'));
  assert.equal(await texto(pagina, '#btn-testar-api span'), 'Testar API agora');
  assert.equal(await pagina.isDisabled('#btn-testar-api'), false);
  await contexto.close();
});

test('the API tester with answers whose data is not a list; the button is disabled while it runs', async () => {
  let soltar;
  const espera = new Promise((ok) => { soltar = ok; });
  const { pagina, contexto } = await abrirLogs();
  // Staged after the overlay opened so the loaders' requests are not held.
  await rotearApi(pagina, async (c) => {
    if (c?.acao === 'LER_DADOS_PAINEL' && c.tipo === 'ATENDIMENTOS') {
      await espera;
      return { json: { success: true, data: { nao: 'lista' } } };
    }
    if (c?.acao === 'OBTER_DADOS_TABELA_SINCRONIZADOS') return { json: { success: true, dados: { atendimentos: 'x', unidades: [{ nome: 'UBS' }] }, msg: 'ok' } };
    if (c?.acao === 'ler_dados_painel') return { json: { data: 'x' } };
    return { json: { success: false } };
  });
  await pagina.evaluate(() => { globalThis.__painel.config().slug = 'demo'; });
  await pagina.click('#btn-testar-api');
  await pagina.waitForFunction(() => document.querySelector('#btn-testar-api span').textContent === 'Testando...');
  assert.equal(await pagina.isDisabled('#btn-testar-api'), true);
  soltar();
  await pagina.waitForFunction(() => !globalThis.__painel.overlay().testandoApi);
  const linhas = (await logs(pagina)).filter(([, m]) => /→/.test(m)).slice(-3);
  assert.deepEqual(linhas, [
    ['success', 'LER_DADOS_PAINEL → success=true, items=?'],
    ['success', 'OBTER_DADOS → success=true, atendimentos=?'],
    ['warn', 'sincronizar.php → items=?'],
  ]);
  const pre = await texto(pagina, '#teste-resultado-pre');
  assert.match(pre, /"atendimentos": "\?",\n {2}"unidades": 1,\n {2}"msg": "ok"\n\}\nPrimeiro paciente:\nnull\n/);
  assert.match(pre, /success=undefined, items=\?\n$/);
  await contexto.close();
});

const finalizado = (id, unidade) => ({
  id_atendimento: id, nome_paciente: `Paciente ${id}`, unidade_saude: unidade,
  status_atendimento: 'ATENDIMENTO REALIZADO', prioridade_risco: 1, dt_inicio: '2026-12-15 08:00:00',
});

test('the diagnosis: its items, and the alert explaining why every record is filtered out', async () => {
  const dados = [finalizado(1, 'UBS Centro'), finalizado(2, 'UBS Centro'), { ...finalizado(3, 'UBS <Norte>'), status_atendimento: 'DESISTIU' }];
  const responder = (c) => (c?.acao === 'LER_DADOS_PAINEL' && c.tipo === 'ATENDIMENTOS' ? { success: true, data: dados } : undefined);
  const casos = [
    // stored unit, end of the alert
    [null, 'Provavelmente todos os pacientes estão com status final (atendido / não aguardou).'],
    ['UBS Sul', 'A unidade filtrada UBS Sul não aparece nos dados. Use "Todas as unidades" ou selecione uma das listadas acima.'],
  ];
  for (const [unidade, fim] of casos) {
    const { pagina, contexto } = await abrirLogs({ unidade, responder });
    await pagina.waitForFunction(() => globalThis.__painel.atendimentos().length === 3);
    await pagina.evaluate(() => PAINEL.renderDiag());
    const alerta = await texto(pagina, '#diag-alert');
    assert.ok(await visivel(pagina, '#diag-alert'));
    assert.equal(alerta, `⚠️ Você tem 3 paciente(s) carregado(s), mas todos estão sendo filtrados. ${fim}`);
    assert.equal(await pagina.evaluate(() => document.querySelector('#diag-alert b').textContent), 'todos estão sendo filtrados');
    if (unidade) assert.equal(await pagina.evaluate(() => document.querySelector('#diag-alert code').textContent), unidade);
    const grade = await pagina.evaluate(() => [...document.querySelectorAll('#diag-grid > div')].map((d) => [d.className, d.textContent]));
    assert.deepEqual(grade, [
      ['', 'Pacientes carregados: 3'],
      ['', 'Na fila exibida: 0'],
      ['', 'Filtrados fora: 3'],
      ['', `Filtro unidade: ${unidade ?? '(nenhum — todas)'}`],
      ['span-2', 'Unidades nos dados: UBS Centro UBS <Norte>'],
      ['span-2', 'Status nos dados: ATENDIMENTO REALIZADO: 2 DESISTIU: 1'],
    ]);
    assert.deepEqual(await pagina.evaluate(() => [...document.querySelectorAll('#diag-grid span')].slice(0, 3).map((s) => s.className)), ['ok', 'warn', 'info']);
    assert.equal(await pagina.getAttribute('#diag-status-sync', 'class'), 'status-ok');
    assert.equal(await texto(pagina, '#diag-user'), 'operador');
    assert.equal(await texto(pagina, '#diag-slug'), 'demo');
    assert.equal(await texto(pagina, '#diag-api'), 'http://nuvem.quorvo.test/sincronizar/api.php');
    await contexto.close();
  }
});

test('with no records the alert is hidden and item 1 reads erro; a test without a slug sends nothing', async () => {
  const { pagina, contexto } = await suite.abrir({ api: 'http://127.0.0.1:9' });
  await pagina.waitForSelector('#overlay-config', { state: 'visible' });
  await pagina.click('.tab-btn[data-tab="logs"]');
  assert.equal(await visivel(pagina, '#diag-alert'), false);
  assert.equal(await pagina.evaluate(() => document.querySelector('#diag-grid span').className), 'erro');
  assert.equal(await texto(pagina, '#diag-user'), '(não logado)');
  assert.equal(await texto(pagina, '#diag-slug'), '(nenhum)');
  await pagina.click('#btn-testar-api');
  assert.equal(await texto(pagina, '#teste-resultado-pre'), '❌ Sem slug configurado. Faça login primeiro.');
  assert.equal((await logs(pagina)).length, 0, 'nothing logged');
  await contexto.close();
});

// The data refresh against the cloud stand-in: which sources are asked, which
// answer is chosen and how the log line reads, the sync states, odd list
// elements, and overlapping refreshes (through routed answers).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rotearApi } from './support/navegador.mjs';
import { abrirComAtendimentos, atendimento } from './support/painel-parado.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';

const AGORA = new Date(2026, 11, 15, 9, 0, 0).getTime();
const S1 = 'LER_DADOS_PAINEL';
const S2 = 'OBTER_DADOS_TABELA_SINCRONIZADOS';
const S3 = 'ler_dados_painel';
const pular = semNuvem ?? false;

const suite = suiteComNuvem();

const atualizar = (pagina) => pagina.evaluate(() => globalThis.PAINEL.atualizarDados());

/** The attendance requests the stand-in received since the last clearing, by action. */
async function pedidosAtendimentos() {
  const { requisicoes } = await suite.nuvem.controle('GET', 'requisicoes');
  return requisicoes
    .filter((r) => r.corpo?.tipo === 'ATENDIMENTOS' || r.acao === S2)
    .map((r) => r.acao);
}

const ultimoSync = (pagina) => pagina.evaluate(() => {
  const e = globalThis.__painel.logs().find((l) => l.area === 'SYNC');
  return e && { msg: e.msg, tipo: e.tipo };
});

const falha = (acao, modo, extra = {}) => ({
  endpoint: acao === S3 ? 'sincronizar.php' : 'api.php', acao, tipo: acao === S2 ? null : 'ATENDIMENTOS', modo, ...extra,
});

const CINCO = [
  atendimento(1), atendimento(2), atendimento(3), atendimento(4),
  atendimento(5, { status_atendimento: 'ATENDIMENTO REALIZADO' }),
];

test('source choice, requests asked and the log line, case by case', { skip: pular }, async () => {
  const { pagina, contexto, erros } = await abrirComAtendimentos(suite, CINCO, { agora: AGORA });

  // [what, attendances, faults, requests, log line, kind, state, records kept]
  const casos = [
    ['all answer alike: the tie goes to source 1', CINCO, [], [S1, S2],
      `✓ ${S1}: 5 atendimentos · fila=4 · [${S1}=5, ${S2}=5]`, 'success', 'ok', 5],
    ['source 1 refused', CINCO, [falha(S1, 'success_false')], [S1, S2],
      `✓ ${S2}: 5 atendimentos · fila=4 · [${S2}=5]`, 'success', 'ok', 5],
    ['sources 1 and 2 broken: the legacy source', CINCO, [falha(S1, 'nao_json'), falha(S2, 'null')], [S1, S2, S3],
      `✓ sincronizar.php: 5 atendimentos · fila=4 · [sincronizar.php=5]`, 'success', 'ok', 5],
    ['every source fails: the last data stays', CINCO, [{ endpoint: null, modo: 'status', status: 500 }], [S1, S2, S3],
      '❌ Falha em TODOS os endpoints de atendimentos', 'error', 'erro', 5],
    ['every answer unreadable', CINCO, [{ endpoint: null, modo: 'nao_json' }], [S1, S2, S3],
      '❌ Falha em TODOS os endpoints de atendimentos', 'error', 'erro', 5],
    ['no records anywhere: source 1 chosen', [], [], [S1, S2, S3],
      `✓ ${S1}: 0 atendimentos · fila=0 · [${S1}=0, ${S2}=0, sincronizar.php=0]`, 'warn', 'ok', 0],
    ['records again, without list members in sources 2 and 3', CINCO, [falha(S2, 'sem_membros')], [S1, S2],
      `✓ ${S1}: 5 atendimentos · fila=4 · [${S1}=5]`, 'success', 'ok', 5],
    ['source 1 empty, the others fail: the empty list is chosen', [], [falha(S2, 'sem_success'), falha(S3, 'vazio')], [S1, S2, S3],
      `✓ ${S1}: 0 atendimentos · fila=0 · [${S1}=0]`, 'warn', 'ok', 0],
  ];
  for (const [oque, atendimentos, falhas, pedidos, msg, tipo, estado, registros] of casos) {
    await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos });
    await suite.nuvem.controle('DELETE', 'falhas');
    if (falhas.length) await suite.nuvem.controle('POST', 'falhas', { falhas });
    await suite.nuvem.controle('DELETE', 'requisicoes');
    await atualizar(pagina);
    assert.deepEqual(await pedidosAtendimentos(), pedidos, `${oque}: requests`);
    assert.deepEqual(await ultimoSync(pagina), { msg, tipo }, `${oque}: log line`);
    const r = await pagina.evaluate(() => ({
      estado: globalThis.__painel.sync(),
      registros: globalThis.__painel.atendimentos().length,
      classe: document.querySelector('#sync-indicator').className,
    }));
    assert.equal(r.estado, estado, `${oque}: state`);
    assert.equal(r.classe, `sync-indicator sync-${estado}`, `${oque}: indicator`);
    assert.equal(r.registros, registros, `${oque}: records kept`);
  }
  await suite.nuvem.controle('DELETE', 'falhas');
  assert.deepEqual(erros, []);
  await contexto.close();
});

test('states: aguardando, sincronizando while waiting, erro, ok; the time of the last refresh', { skip: pular }, async () => {
  await suite.nuvem.controle('POST', 'reset');
  await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: CINCO });
  const { pagina, contexto } = await suite.abrir({ api: suite.nuvem.base, agora: AGORA });
  const indicador = () => pagina.evaluate(() => {
    const el = document.querySelector('#sync-indicator');
    return [globalThis.__painel.sync(), el.className, el.title, document.querySelector('#sync-label').textContent];
  });
  assert.deepEqual(await indicador(), ['aguardando', 'sync-indicator sync-aguardando', 'Última atualização: —', '—']);

  // A tick without a tenant sends nothing and changes nothing.
  await suite.nuvem.controle('DELETE', 'requisicoes');
  await atualizar(pagina);
  assert.deepEqual(await pedidosAtendimentos(), []);
  assert.deepEqual(await indicador(), ['aguardando', 'sync-indicator sync-aguardando', 'Última atualização: —', '—']);

  await pagina.evaluate(() => { globalThis.__painel.config().slug = 'demo'; });
  const passos = [
    // [faults, state after, label after]
    [[], 'ok', '09:00:00'],
    [[{ endpoint: null, modo: 'status', status: 503 }], 'erro', '09:00:00'],
    [[], 'ok', '09:00:07'],
  ];
  let agora = AGORA;
  for (const [falhas, depois, rotulo] of passos) {
    await suite.nuvem.controle('DELETE', 'falhas');
    if (falhas.length) await suite.nuvem.controle('POST', 'falhas', { falhas });
    // Read once the draw it asked for has run, in the task that starts the
    // refresh: its answers cannot have come yet.
    const durante = await pagina.evaluate(async () => {
      globalThis.__refresh = globalThis.PAINEL.atualizarDados();
      await Promise.resolve();
      return [globalThis.__painel.sync(), document.querySelector('#sync-indicator').className];
    });
    assert.deepEqual(durante, ['sincronizando', 'sync-indicator sync-sincronizando']);
    await pagina.evaluate(() => globalThis.__refresh);
    assert.deepEqual(await indicador(), [depois, `sync-indicator sync-${depois}`, `Última atualização: ${rotulo}`, rotulo]);
    // Move the time on without firing the panel's timers.
    agora += 3500;
    await pagina.clock.setSystemTime(agora);
  }
  await suite.nuvem.controle('DELETE', 'falhas');
  await contexto.close();
});

test('elements of a list that are not records are skipped and later refreshes go on', { skip: pular }, async () => {
  const lista = [null, 3, 'x', atendimento(1), [1], true, atendimento(2)];
  const { pagina, contexto, erros } = await abrirComAtendimentos(suite, lista, { agora: AGORA });
  const estado = () => pagina.evaluate(() => ({
    s: globalThis.__painel.sync(),
    ids: globalThis.__painel.atendimentos().map((p) => p.id_atendimento),
    cartoes: document.querySelectorAll('#scroll-fila .card').length,
  }));
  assert.deepEqual(await estado(), { s: 'ok', ids: [1, 2], cartoes: 2 });
  await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: [atendimento(1), null, atendimento(2), atendimento(3)] });
  await atualizar(pagina);
  assert.deepEqual(await estado(), { s: 'ok', ids: [1, 2, 3], cartoes: 3 });
  assert.deepEqual(erros, []);
  await contexto.close();
});

/** Answers each source from a table; a function value is called with the request. */
function respostas(tabela) {
  return (corpo) => {
    const chave = corpo?.acao === S2 ? S2 : corpo?.tipo === 'ATENDIMENTOS' ? corpo.acao : null;
    if (chave === null) return { json: { success: false } };
    const v = tabela[chave];
    return typeof v === 'function' ? v(corpo) : { json: v ?? { success: false } };
  };
}

const canon = (n, campos = {}) => ({ success: true, data: Array.from({ length: n }, (_, i) => atendimento(i + 1, campos)) });
const alt = (n) => ({
  success: true,
  dados: { atendimentos: Array.from({ length: n }, (_, i) => ({ id: 100 + i, paciente_nome: `Alt ${i}`, status: 'AGUARDANDO', data: '2026-12-15' })) },
});

test('richest answer with differing counts, and a source-2 list holding null', async () => {
  // [what, table, log line]
  const casos = [
    ['source 2 richer', { [S1]: canon(5), [S2]: alt(8) }, `✓ ${S2}: 8 atendimentos · fila=8 · [${S2}=8, ${S1}=5]`],
    ['equal counts', { [S1]: canon(7), [S2]: alt(7) }, `✓ ${S1}: 7 atendimentos · fila=7 · [${S1}=7, ${S2}=7]`],
    ['legacy richer than an empty source 1', { [S1]: canon(0), [S2]: alt(0), [S3]: canon(2) },
      `✓ sincronizar.php: 2 atendimentos · fila=2 · [sincronizar.php=2, ${S1}=0, ${S2}=0]`],
    ['null inside source 2 fails that source', { [S1]: canon(0), [S2]: { success: true, dados: { atendimentos: [null] } }, [S3]: canon(0) },
      `✓ ${S1}: 0 atendimentos · fila=0 · [${S1}=0, sincronizar.php=0]`],
  ];
  let tabela = {};
  const pedidos = [];
  const { pagina, contexto, consola } = await suite.abrir({
    api: 'http://suite.nuvem.invalid', agora: AGORA,
    antes: (p) => rotearApi(p, (corpo) => { pedidos.push(corpo?.acao); return respostas(tabela)(corpo); }),
  });
  await pagina.evaluate(() => { globalThis.__painel.config().slug = 'demo'; });
  for (const [oque, t, msg] of casos) {
    tabela = t;
    await atualizar(pagina);
    assert.equal((await ultimoSync(pagina)).msg, msg, oque);
  }
  assert.ok(consola.some((l) => l.startsWith('OBTER_DADOS_TABELA_SINCRONIZADOS falhou:')), 'console warning for the null element');
  await contexto.close();
});

test('overlapping refreshes: a slow older answer neither rolls the queue back nor calls again', async () => {
  let segurar = null;
  let liberar;
  let status = 'AGUARDANDO';
  const tabela = {
    [S1]: () => {
      const resposta = { json: canon(1, { status_atendimento: status, nome_paciente: 'Ana' }) };
      if (!segurar) return resposta;
      const p = segurar;
      segurar = null;
      return p.then(() => resposta);
    },
    [S2]: { success: false },
    [S3]: { success: false },
  };
  const { pagina, contexto } = await suite.abrir({
    api: 'http://suite.nuvem.invalid', agora: AGORA,
    antes: (p) => rotearApi(p, respostas(tabela)),
  });
  await pagina.evaluate(() => { globalThis.__painel.config().slug = 'demo'; });

  // Refresh A asks while the patient still waits, and its answer is held back.
  segurar = new Promise((ok) => { liberar = ok; });
  await pagina.evaluate(() => { globalThis.__a = globalThis.PAINEL.atualizarDados(); });
  await pagina.waitForFunction(() => globalThis.__painel.sync() === 'sincronizando');
  // Refresh B sees the call and ends first.
  status = 'EM ATENDIMENTO';
  await atualizar(pagina);
  const depoisB = await pagina.evaluate(() => [globalThis.__painel.chamadas().fila.length, globalThis.__painel.atendimentos()[0].status_atendimento]);
  assert.deepEqual(depoisB, [1, 'EM ATENDIMENTO']);
  // A's old answer arrives now: it is dropped.
  liberar();
  await pagina.evaluate(() => globalThis.__a);
  const r = await pagina.evaluate(() => ({
    status: globalThis.__painel.atendimentos()[0].status_atendimento,
    sync: globalThis.__painel.sync(),
    linhas: globalThis.__painel.logs().filter((l) => l.area === 'SYNC').length,
  }));
  assert.deepEqual(r, { status: 'EM ATENDIMENTO', sync: 'ok', linhas: 1 });
  // The next refresh, still in attendance, is not a new call.
  await atualizar(pagina);
  assert.equal(await pagina.evaluate(() => globalThis.__painel.chamadas().fila.length), 1);
  await contexto.close();
});

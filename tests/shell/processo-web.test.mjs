// When the web process dies, hangs or its document stalls, the shell brings
// the panel back on its own; a reload made for recovery does not announce
// again the calls already announced.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, processosWeb } from './shell.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const pausa = (ms) => new Promise((r) => setTimeout(r, ms));

test('killing the web process reloads the panel with its stored data', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('armazenamento.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir, '--cliente', 'antes-da-queda']);
  try {
    await shell.esperarConsole(/^e2e-gravado antes-da-queda$/);
    const [web] = processosWeb(shell.proc.pid);
    assert.ok(web, 'no WebKitWebProcess found under the shell');
    // A page with no video region costs no second network process.
    assert.equal(processosWeb(shell.proc.pid, /WebKitNetworkPr/).length, 1);
    process.kill(web, 'SIGKILL');
    // The reloaded page reads what the first load stored.
    assert.equal(await shell.esperarConsole(/^e2e-lido /, { quantas: 2 }), 'e2e-lido antes-da-queda');
    assert.match(shell.erros.join('\n'), /web process crashed/);
    assert.ok(!processosWeb(shell.proc.pid).includes(web));
  } finally {
    await shell.encerrar();
    dados.limpar();
    docs.limpar();
  }
});

test('a document whose refresh timer stopped reporting is reloaded, marked as a recovery', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('vida.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir], {
    QUORVO_WATCH_BOUNDS: 'ping=250,answer=20000,alive=1500',
  });
  try {
    assert.equal(await shell.esperarConsole(/^e2e-carregado /), 'e2e-carregado false');
    await shell.esperarErro(/refresh timer did not report for 1 s; reloading the panel/);
    assert.equal(await shell.esperarConsole(/^e2e-carregado /, { quantas: 2 }), 'e2e-carregado true');
    assert.doesNotMatch(shell.erros.join('\n'), /web process/, 'the process answered: it was not ended');
  } finally {
    await shell.encerrar();
    dados.limpar();
    docs.limpar();
  }
});

/** A cloud stand-in, a profile with a saved session, and a way to start the carried panel on them. */
async function painelComSessao(atendimentos) {
  const dados = pastaTemporaria();
  const sessao = pastaDeDocumentos('semear-sessao.html');
  const nuvem = await iniciarCloudsim();
  await nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos });
  const semear = new Shell(['--data-dir', dados.dir, '--document-dir', sessao.dir]);
  try {
    await semear.esperarConsole(/^e2e-sessao-semeada$/);
  } finally {
    assert.equal((await semear.encerrar()).code, 0);
  }
  return {
    nuvem,
    abrir: (env = {}) => new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base], env),
    pedidos: async () => (await nuvem.controle('GET', 'requisicoes')).requisicoes.length,
    fechar: async () => {
      await nuvem.close();
      dados.limpar();
      sessao.limpar();
    },
  };
}

/** Waits until `cond()` holds (polling), or fails with `mensagem`. */
async function esperarQue(cond, mensagem, limiteMs = 60000) {
  const fim = Date.now() + limiteMs;
  while (!(await cond())) {
    if (Date.now() > fim) assert.fail(mensagem);
    await pausa(100);
  }
}

test('a stopped web process is ended within the bound and the panel polls the cloud again', { skip: motivo ?? false }, async () => {
  const ambiente = await painelComSessao([]);
  // The shell's own answer bound: a shorter one ends a healthy web process
  // again and again while it starts on a loaded machine.
  const painel = ambiente.abrir({ QUORVO_WATCH_BOUNDS: 'ping=250,answer=20000' });
  let web;
  try {
    await esperarQue(async () => (await ambiente.pedidos()) > 0, 'the panel never polled the cloud');
    [web] = processosWeb(painel.proc.pid);
    assert.ok(web, 'no WebKitWebProcess found under the shell');
    const desde = painel.erros.length;
    process.kill(web, 'SIGSTOP');
    await painel.esperarErro(/did not answer for 20 s; ending its web process/, { desde, limiteMs: 120000 });
    await ambiente.nuvem.controle('DELETE', 'requisicoes');
    await esperarQue(async () => (await ambiente.pedidos()) > 0, 'the reloaded panel never polled the cloud');
    assert.ok(!processosWeb(painel.proc.pid).includes(web), 'the stopped process is still there');
  } finally {
    try {
      if (web) process.kill(web, 'SIGCONT');
    } catch {
      // already gone, as it should be
    }
    await painel.encerrar();
    await ambiente.fechar();
  }
});

test('after a recovery reload a call already announced is not announced again; a new one is', { skip: motivo ?? false }, async () => {
  const ana = {
    id_atendimento: 4242, nome_paciente: 'Ana Paula Brandão', unidade_saude: 'UBS Centro',
    status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRO', nome_profissional: 'Dra. Lia',
  };
  const bruno = {
    id_atendimento: 4343, nome_paciente: 'Bruno Costa', unidade_saude: 'UBS Centro',
    status_atendimento: 'EM ESCUTA', tipo_atendimento: 'CRM', nome_profissional: 'Dr. Rui',
  };
  const ambiente = await painelComSessao([ana]);
  const painel = ambiente.abrir();
  const chamadas = () => painel.console().filter((l) => /\[CHAMADA\]/.test(l));
  const historico = async () => (await ambiente.nuvem.controle('GET', 'historico')).uploads?.HISTORICO_UBS_CENTRO?.dados;
  try {
    await painel.esperarConsole(/\[CHAMADA\].*→ Consultório Odontológico$/);
    // Announced: the call became current and its history went to the cloud.
    await esperarQue(async () => (await historico())?.length === 1, 'the first call was never announced');

    const [web] = processosWeb(painel.proc.pid);
    process.kill(web, 'SIGKILL');
    assert.match(await painel.esperarConsole(/estados de atendimento retomados$/), /: [1-9]\d* estados/);
    // Two refreshes of the reloaded panel, with the same call in the answer.
    const sincronias = painel.console().filter((l) => /\[SYNC\]/.test(l)).length;
    await painel.esperarConsole(/\[SYNC\]/, { quantas: sincronias + 2 });
    assert.equal(chamadas().length, 1, `announced again:\n${chamadas().join('\n')}`);

    await ambiente.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: [ana, bruno] });
    await painel.esperarConsole(/\[CHAMADA\]/, { quantas: 2 });
    assert.match(chamadas()[1], /→ Consultório Médico$/);
    // The reloaded panel's history holds the new call alone: Ana was not announced again.
    await esperarQue(async () => (await historico())?.[0]?.nome_paciente === 'Bruno Costa', 'the new call was never announced');
    assert.deepEqual((await historico()).map((e) => e.nome_paciente), ['Bruno Costa']);
    assert.equal(chamadas().length, 2);
  } finally {
    await painel.encerrar();
    await ambiente.fechar();
  }
});

// The road of one call in the real shell: the carried panel, started with a
// saved session, announces a call from the cloud stand-in and uploads its
// history with the stored credentials.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, esperarAte } from './shell.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();

test('a call is announced and its history reaches the cloud', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('semear-sessao.html');
  const nuvem = await iniciarCloudsim();
  try {
    await nuvem.controle('POST', 'atendimentos', {
      slug: 'demo',
      atendimentos: [{
        id_atendimento: 4242, nome_paciente: 'Ana Paula Brandão', unidade_saude: 'UBS Centro',
        status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRO', nome_profissional: 'Dra. Lia',
      }],
    });
    const semear = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir]);
    try {
      await semear.esperarConsole(/^e2e-sessao-semeada$/);
    } finally {
      assert.equal((await semear.encerrar()).code, 0);
    }

    const painel = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base]);
    try {
      // The console, and so the journal, shows the initials; the name stays on the screen.
      const linha = await painel.esperarConsole(/\[CHAMADA\] 📢 /);
      assert.match(linha, /\[CHAMADA\] 📢 A\. P\. B\. → Consultório Odontológico$/);
      const upload = await esperarAte(async () => (await nuvem.controle('GET', 'historico')).uploads?.HISTORICO_UBS_CENTRO);
      assert.ok(upload, 'the history upload arrived');
      assert.equal(upload.auth_ok, true);
      assert.equal(upload.dados[0].nome_paciente, 'Ana Paula Brandão');
      assert.equal(upload.dados[0].destino, 'Consultório Odontológico');
      assert.ok(![...painel.linhas, ...painel.erros].some((l) => /Ana|Brandão/.test(l)), 'the name reached the output');
    } finally {
      assert.equal((await painel.encerrar()).code, 0);
    }
  } finally {
    await nuvem.close();
    dados.limpar();
    docs.limpar();
  }
});

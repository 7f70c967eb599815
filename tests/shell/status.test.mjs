// `quorvo --status` against the real shell: not running, running and
// refreshing, the cloud unreachable for over a minute; answered without a
// display, and never a patient's name or initials in any output. No sound
// (exit 1) is shown in som.test.mjs, against a real sound server.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria } from './shell.mjs';
import { status, esperarStatus, arquivoDePreset } from './status.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const NOME = 'Berenice Quaresma Tavares';
// An SSH session: no display, no session bus.
const SEM_SESSAO = { DISPLAY: '', WAYLAND_DISPLAY: '', DBUS_SESSION_BUS_ADDRESS: '' };

function semPaciente(r) {
  for (const texto of [r.saida, r.erro]) {
    for (const proibido of [NOME, 'Berenice', 'Quaresma', 'Tavares', 'B. Q. T.', 'B.Q.T.']) {
      assert.ok(!texto.includes(proibido), `${proibido} in --status output:\n${texto}`);
    }
  }
}

test('--status: 2 with no panel, 0 while refreshing, 1 when the cloud is gone for over a minute',
  { skip: motivo ?? false }, async () => {
    const raiz = pastaTemporaria('quorvo-status-');
    const dados = join(raiz.dir, 'dados');
    const nuvem = await iniciarCloudsim();
    try {
      const ninguem = status(dados, { env: SEM_SESSAO });
      assert.equal(ninguem.codigo, 2, ninguem.saida + ninguem.erro);
      assert.equal(ninguem.json.running, false);
      const texto = status(dados, { json: false, env: SEM_SESSAO });
      assert.equal(texto.codigo, 2);
      assert.match(texto.saida, /^not running on data folder /);

      await nuvem.controle('POST', 'atendimentos', {
        slug: 'demo',
        atendimentos: [
          { id_atendimento: 8181, nome_paciente: NOME, unidade_saude: 'UBS Centro', status_atendimento: 'EM ATENDIMENTO',
            tipo_atendimento: 'CRM', nome_profissional: 'Dr. Caio' },
          { id_atendimento: 8182, nome_paciente: 'Otília Brandão', unidade_saude: 'UBS Centro', status_atendimento: 'AGUARDANDO' },
        ],
      });
      const env = {
        QUORVO_SYSTEM_CONF: arquivoDePreset(join(raiz.dir, 'etc'), ['[painel]', 'cliente = demo', 'painel = recepcao-centro']),
        XDG_CONFIG_HOME: join(raiz.dir, 'config'),
      };
      const painel = new Shell(['--data-dir', dados, '--api-base', nuvem.base], env);
      try {
        await painel.esperarConsole(/\[CHAMADA\] 📢 /, { limiteMs: 180000 });
        const bem = await esperarStatus(dados, (r) => r.codigo === 0 && r.json?.last_call !== null, { env: SEM_SESSAO });
        const j = bem.json;
        assert.equal(j.running, true);
        assert.equal(j.pid, painel.proc.pid);
        assert.match(j.version, /^\d+\.\d+\.\d+$/);
        assert.match(j.running_since, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
        assert.equal(j.tenant, 'demo');
        assert.equal(j.panel, 'recepcao-centro');
        assert.equal(j.environment, 'prod');
        assert.equal(j.sync, 'ok');
        assert.ok(j.last_refresh_age_s <= 60);
        assert.equal(j.queue_length, 2); // the queue as shown: both unfinished records
        assert.match(j.last_call, /Z$/);
        assert.ok(j.display_awake.length > 0, 'something keeps the display awake');
        assert.equal(j.sound, true);
        assert.equal(j.state, 'ok');
        assert.deepEqual(j.problems, []);
        semPaciente(bem);
        const pessoa = status(dados, { json: false, env: SEM_SESSAO });
        assert.equal(pessoa.codigo, 0);
        assert.match(pessoa.saida, /^state: +ok$/m);
        assert.match(pessoa.saida, /^panel: +demo \/ recepcao-centro$/m);
        semPaciente(pessoa);

        // The cloud stops answering: every connection dropped.
        await nuvem.controle('POST', 'falhas', { falhas: [{ modo: 'derrubar' }] });
        const falho = await esperarStatus(dados, (r) => r.codigo === 1, { limiteMs: 180000 });
        assert.equal(falho.json.last_error.kind, 'transporte');
        assert.ok(falho.json.last_refresh_age_s > 60);
        assert.deepEqual(falho.json.problems, ['no successful refresh for over a minute']);
        semPaciente(falho);
        const pessoaFalho = status(dados, { json: false });
        assert.match(pessoaFalho.saida, /^last error: +transporte at /m);
        semPaciente(pessoaFalho);
        assert.equal(painel.proc.exitCode, null, 'status checks left the panel running');
      } finally {
        assert.equal((await painel.encerrar()).code, 0, painel.erros.join('\n'));
      }
      const depois = status(dados);
      assert.equal(depois.codigo, 2, 'after the panel ended');
    } finally {
      await nuvem.close();
      raiz.limpar();
    }
  });

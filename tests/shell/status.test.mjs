// `quorvo --status` against the real shell: not running, running and
// refreshing, the cloud unreachable for over a minute; answered without a
// display, and never a patient's name or initials in any output. No sound
// (exit 1) is shown in som.test.mjs, against a real sound server.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { Shell, semAmbiente, pastaTemporaria, BIN } from './shell.mjs';
import { execFile } from 'node:child_process';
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
        // Between two refreshes: one under way reports its sync as "sincronizando".
        const bem = await esperarStatus(dados, (r) => r.codigo === 0 && r.json?.last_call !== null && r.json?.sync === 'ok', {
          env: SEM_SESSAO,
        });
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

test('--status prints control characters escaped, and a malformed answer in its own words (a process of this user answering in the panel\'s place)',
  { skip: motivo ?? false }, async () => {
    const raiz = pastaTemporaria('quorvo-status-');
    const dados = join(raiz.dir, 'dados');
    mkdirSync(dados, { recursive: true });
    // A process of this user that answers on the panel's socket, but not as the panel does.
    let resposta = '';
    const impostor = createServer((c) => c.once('data', () => c.end(resposta)));
    await new Promise((ok) => impostor.listen(join(dados, 'instance.sock'), ok));
    try {
      // Asked without blocking this process, which answers meanwhile.
      const perguntar = (...extra) => new Promise((ok) => {
        execFile(BIN, ['--status', '--data-dir', dados, ...extra], { env: { ...process.env, ...SEM_SESSAO } },
          (erro, saida, saidaErro) => ok({ codigo: erro ? erro.code : 0, saida, erro: saidaErro }));
      });
      for (const ruim of ['{"running":true,"pid":"x"}\n', 'não é JSON\n', '{"running":true,"display_awake":[1]}']) {
        resposta = ruim;
        const texto = await perguntar();
        assert.equal(texto.codigo, 1, ruim);
        assert.equal(texto.saida, 'state:          degraded: running, but malformed answer\n', ruim);
        assert.equal(texto.erro, '', ruim);
        const j = await perguntar('--json');
        assert.equal(j.codigo, 1, ruim);
        assert.deepEqual(JSON.parse(j.saida).problems, ['malformed answer'], ruim);
      }
      // A well-formed answer whose slugs carry an escape sequence and a bell.
      const cliente = 'demo\u001b]0;x\u0007\u001b[2J';
      resposta = JSON.stringify({ running: true, tenant: cliente, panel: 'a\u009bb', display_awake: ['ok'] });
      const j = await perguntar('--json');
      assert.equal(JSON.parse(j.saida).tenant, cliente, 'the JSON form carries the value, escaped by JSON');
      assert.ok(!j.saida.includes('\u001b'), 'JSON escapes it');
      const texto = await perguntar();
      assert.match(texto.saida, /^panel: +demo\\x1b\]0;x\\x07\\x1b\[2J \/ a\\xc2\\x9bb$/m);
      const controles = [...texto.saida].filter((c) => c !== '\n' && (c < ' ' || (c >= '\u007f' && c <= '\u009f')));
      assert.deepEqual(controles, [], JSON.stringify(texto.saida));
    } finally {
      await new Promise((ok) => impostor.close(ok));
      raiz.limpar();
    }
  });

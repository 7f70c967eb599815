// Every way a panel PC stops the shell ends it cleanly: exit status 0, no
// "web process crashed" line and no reload, and the setting the panel stored
// in its last moments is there at the next start. The ways run side by side
// in rounds, a few times over, on the loaded test machine.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, janelaPrincipal, teclas, processosWeb } from './shell.mjs';
import { GerenteSystemd, semGerente } from './systemd-usuario.mjs';

const motivo = semAmbiente();
const RODADAS = 3;
const pausa = (ms) => new Promise((r) => setTimeout(r, ms));

const GRAVADO = /^e2e-parada-gravado (\d+)$/;
const LIDO = /^e2e-parada-lido (.*)$/;

/** The number in the last "stored" line among console texts. */
function ultimoGravado(textos) {
  const achados = textos.map((t) => GRAVADO.exec(t)).filter(Boolean);
  return achados.length ? Number(achados.at(-1)[1]) : 0;
}

/** The ways of stopping a shell started by the test, in its own process group. */
const FORMAS = [
  ['SIGTERM to the shell alone', (shell) => shell.proc.kill('SIGTERM')],
  ['SIGTERM to its whole process group (a logout, a session ending)', (shell) => process.kill(-shell.proc.pid, 'SIGTERM')],
  ['SIGHUP to its whole process group (the terminal or session hanging up)', (shell) => process.kill(-shell.proc.pid, 'SIGHUP')],
  ['SIGINT to its whole process group (Ctrl+C)', (shell) => process.kill(-shell.proc.pid, 'SIGINT')],
  [
    'Alt+F4 on its window',
    async (shell) => teclas('windowactivate', '--sync', await janelaPrincipal(shell.proc.pid), 'key', '--clearmodifiers', 'alt+F4'),
  ],
];

/** Starts the shell on `dados`, the stop test page, in a process group of its own. */
function iniciar(dados, docs) {
  return new Shell(['--data-dir', dados, '--document-dir', docs, '--windowed'], {}, { grupoProprio: true });
}

/** Reads back what a new start finds stored, and closes that start. */
async function lerDeNovo(dados, docs) {
  const shell = iniciar(dados, docs);
  try {
    return Number(LIDO.exec(await shell.esperarConsole(LIDO))[1]);
  } finally {
    await shell.encerrar();
  }
}

test('every way of stopping the shell exits 0, reports no crash and keeps the last stored setting', { skip: motivo ?? false }, async () => {
  const docs = pastaDeDocumentos('parada.html');
  try {
    for (let rodada = 1; rodada <= RODADAS; rodada++) {
      const casos = FORMAS.map(([nome, parar]) => ({ nome, parar, dados: pastaTemporaria() }));
      try {
        for (const caso of casos) caso.shell = iniciar(caso.dados.dir, docs.dir);
        // Every panel has stored a few times: the page is up and writing.
        await Promise.all(casos.map((c) => c.shell.esperarConsole(GRAVADO, { quantas: 3 })));
        for (const caso of casos) {
          caso.antes = ultimoGravado(caso.shell.console());
          await caso.parar(caso.shell);
        }
        for (const caso of casos) {
          const fim = await caso.shell.saida;
          const quem = `${caso.nome}, round ${rodada}`;
          assert.deepEqual(fim, { code: 0, signal: null }, `${quem}\n${caso.shell.erros.join('\n')}`);
          assert.doesNotMatch(caso.shell.erros.join('\n'), /web process|reloading the panel/, quem);
        }
        const lidos = await Promise.all(casos.map((c) => lerDeNovo(c.dados.dir, docs.dir)));
        casos.forEach((caso, i) =>
          assert.ok(lidos[i] >= caso.antes, `${caso.nome}, round ${rodada}: stored ${caso.antes} before the stop, found ${lidos[i]}`),
        );
      } finally {
        for (const caso of casos) {
          if (caso.shell) await caso.shell.encerrar().catch(() => {});
          caso.dados.limpar();
        }
      }
    }
  } finally {
    docs.limpar();
  }
});

/** Whether process `pid` still exists (and is not a zombie left to its reaper). */
function vivo(pid) {
  if (!existsSync(`/proc/${pid}/stat`)) return false;
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

test('engine processes stopped with SIGSTOP are continued and ended when the shell exits', { skip: motivo ?? false }, async () => {
  const docs = pastaDeDocumentos('parada.html');
  const dados = pastaTemporaria();
  const shell = iniciar(dados.dir, docs.dir);
  let motor = [];
  try {
    await shell.esperarConsole(GRAVADO, { quantas: 2 });
    motor = processosWeb(shell.proc.pid, /^WebKit/);
    assert.ok(motor.length >= 2, `engine processes: ${motor.join(' ')}`);
    for (const pid of motor) process.kill(pid, 'SIGSTOP');
    shell.proc.kill('SIGTERM');
    assert.deepEqual(await shell.saida, { code: 0, signal: null }, shell.erros.join('\n'));
    for (let i = 0; i < 300 && motor.some(vivo); i++) await pausa(100);
    assert.deepEqual(motor.filter(vivo), [], 'engine processes left behind, stopped');
  } finally {
    await shell.encerrar().catch(() => {});
    // Whatever a failure left behind goes.
    for (const pid of motor.filter(vivo)) process.kill(pid, 'SIGKILL');
    dados.limpar();
    docs.limpar();
  }
});

const semSystemd = motivo ?? semGerente();

test('systemctl --user stop on the package unit exits 0, reports no crash and keeps the last stored setting', { skip: semSystemd ?? false }, async () => {
  const docs = pastaDeDocumentos('parada.html');
  const gerente = new GerenteSystemd();
  try {
    await gerente.pronto();
    for (let rodada = 1; rodada <= RODADAS; rodada++) {
      const dados = pastaTemporaria();
      try {
        const servico = gerente.instalar(`quorvo-parada-${rodada}`, ['--data-dir', dados.dir, '--document-dir', docs.dir, '--windowed']);
        // Type=notify: this returns once the shell said it is ready.
        gerente.systemctl('start', servico.unidade);
        const console = () => servico.linhas().map((l) => /: CONSOLE \w+ (.*)$/.exec(l)?.[1]).filter((t) => t !== undefined);
        const limite = Date.now() + 60000;
        while (ultimoGravado(console()) < 3) {
          if (Date.now() > limite) throw new Error(`the panel under systemd stored nothing\n${servico.erros().join('\n')}`);
          await pausa(100);
        }
        const antes = ultimoGravado(console());
        gerente.systemctl('stop', servico.unidade);
        const quem = `round ${rodada}`;
        // A shell ended by a signal leaves the signal's number as the status.
        assert.deepEqual(
          ['Result', 'ExecMainStatus'].map((p) => gerente.propriedade(servico.unidade, p)),
          ['success', '0'],
          `${quem}: the shell did not exit 0\n${servico.erros().join('\n')}`,
        );
        assert.doesNotMatch(servico.erros().join('\n'), /web process|reloading the panel/, quem);
        const lido = await lerDeNovo(dados.dir, docs.dir);
        assert.ok(lido >= antes, `${quem}: stored ${antes} before the stop, found ${lido}`);
      } finally {
        dados.limpar();
      }
    }
  } finally {
    await gerente.encerrar();
    docs.limpar();
  }
});

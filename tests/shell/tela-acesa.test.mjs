// The waiting-room TV never goes dark while the panel runs: the shell holds
// off the X screen saver and tells the session's services that the panel is
// on screen, and gives all of it back when it ends. Each test runs its own X
// server and session bus, so nothing here touches the shared session.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, RAIZ } from './shell.mjs';

const SONDA = join(process.env.QUORVO_BUILD_DIR ?? join(RAIZ, 'build'), 'shell/tests/quorvo-x-saver-state');
const SUBSTITUTA = join(RAIZ, 'tests/shell/sessao-substituta.py');
const motivo = semAmbiente() ?? (existsSync(SONDA) ? null : `no probe at ${SONDA} (build the C++ tests)`);
const RAZAO = 'Painel de chamadas em exibição';
// The server's screen saver comes on after this many seconds without input.
const PROTECAO_S = 3;

/** Polls `condicao` until it gives a true-like value, which it returns. */
async function esperarAte(condicao, oQue, limiteMs = 60000) {
  const fim = Date.now() + limiteMs;
  for (;;) {
    const r = await condicao();
    if (r) return r;
    if (Date.now() > fim) throw new Error(`${oQue}: not within ${limiteMs} ms`);
    await new Promise((res) => setTimeout(res, 100));
  }
}

/**
 * A bare Xvfb of our own (extra arguments, e.g. to leave out an extension).
 * -noreset: the server keeps its screen-saver settings when its last client leaves.
 */
async function servidorX(extras = []) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x720x24', '-nolisten', 'tcp', '-noreset', ...extras], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const numero = await new Promise((res) => xvfb.stdio[3].once('data', (d) => res(String(d).trim())));
  return { display: `:${numero}`, parar: () => xvfb.kill() };
}

/**
 * A session bus of our own, with nothing running on it. `ativaveis` names
 * services it could start on demand: starting one only writes its name to
 * the returned `ativados()` list.
 */
async function barramento(ativaveis = []) {
  const pasta = pastaTemporaria('quorvo-bus-');
  const registro = join(pasta.dir, 'ativados.txt');
  for (const nome of ativaveis) {
    writeFileSync(
      join(pasta.dir, `${nome}.service`),
      `[D-BUS Service]\nName=${nome}\nExec=/bin/sh -c 'echo ${nome} >> ${registro}'\n`,
    );
  }
  writeFileSync(
    join(pasta.dir, 'bus.conf'),
    `<busconfig><type>session</type><listen>unix:tmpdir=${pasta.dir}</listen>
<standard_session_servicedirs/><servicedir>${pasta.dir}</servicedir>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>`,
  );
  const proc = spawn('dbus-daemon', [`--config-file=${join(pasta.dir, 'bus.conf')}`, '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let texto = '';
  const endereco = await new Promise((res) =>
    proc.stdout.on('data', (d) => {
      texto += d;
      if (texto.includes('\n')) res(texto.split('\n')[0]);
    }),
  );
  const ativados = () => (existsSync(registro) ? readFileSync(registro, 'utf8').trim().split('\n') : []);
  return {
    endereco,
    ativados,
    parar: () => {
      proc.kill();
      pasta.limpar();
    },
  };
}

/** The stand-in screen-saver and session-manager services: what they were asked. */
async function servicosSubstitutos(endereco) {
  const proc = spawn(SUBSTITUTA, [], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: endereco },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const registros = [];
  let resto = '';
  proc.stdout.setEncoding('utf8');
  proc.stdout.on('data', (pedaco) => {
    const partes = (resto + pedaco).split('\n');
    resto = partes.pop();
    registros.push(...partes.map((l) => JSON.parse(l)));
  });
  await esperarAte(() => registros.some((r) => r.pronto), 'the stand-in services own their names');
  const chamadas = (servico, metodo) => registros.filter((r) => r.servico === servico && r.metodo === metodo);
  return { chamadas, parar: () => proc.kill() };
}

const estadoDoProtetor = (display) =>
  execFileSync(SONDA, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' }).trim();

/** The shell on `display` and `endereco`'s bus, showing a minimal page; its start-up line about the display. */
async function abrirShell(display, endereco) {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('fora.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir], {
    DISPLAY: display,
    DBUS_SESSION_BUS_ADDRESS: endereco,
  });
  const linha = await esperarAte(
    () => shell.erros.find((l) => /quorvo: (keeping the display awake|warning: nothing)/.test(l)),
    `the shell's line about the display\nstderr:\n${shell.erros.join('\n')}`,
  );
  const encerrar = async () => {
    const fim = await shell.encerrar();
    dados.limpar();
    docs.limpar();
    return fim;
  };
  return { shell, linha, encerrar };
}

test('while the shell runs the X screen saver stays off and the session services hold an inhibit, all given back at exit', { skip: motivo ?? false }, async () => {
  const x = await servidorX();
  const bus = await barramento();
  let servicos;
  let aberto;
  try {
    servicos = await servicosSubstitutos(bus.endereco);
    execFileSync('xset', ['s', String(PROTECAO_S), String(PROTECAO_S)], { env: { ...process.env, DISPLAY: x.display } });
    aberto = await abrirShell(x.display, bus.endereco);
    assert.match(aberto.linha, /keeping the display awake: .*session idle inhibited/);
    assert.match(aberto.linha, /org\.freedesktop\.ScreenSaver inhibited/);
    assert.match(aberto.linha, /X screen saver suspended/);

    const [sessao] = servicos.chamadas('org.gnome.SessionManager', 'Inhibit');
    assert.equal(servicos.chamadas('org.gnome.SessionManager', 'Inhibit').length, 1);
    const [appId, , razaoSessao, flags] = sessao.args;
    assert.deepEqual([appId, razaoSessao, flags], ['com.kavrell.quorvo', RAZAO, 8]); // 8: idle
    const [protetor] = servicos.chamadas('org.freedesktop.ScreenSaver', 'Inhibit');
    assert.equal(servicos.chamadas('org.freedesktop.ScreenSaver', 'Inhibit').length, 1);
    assert.deepEqual(protetor.args, ['Quorvo', RAZAO]);

    // Watch for three times the saver's timeout with no input at all. The
    // suspension is in place before the line above, so load cannot matter.
    const fim = Date.now() + 3 * PROTECAO_S * 1000;
    while (Date.now() < fim) {
      assert.equal(estadoDoProtetor(x.display), 'off', 'the X screen saver came on while the panel ran');
      await new Promise((r) => setTimeout(r, 250));
    }
    assert.equal(aberto.shell.proc.exitCode, null, 'the shell ended while being watched');

    const saida = await aberto.encerrar();
    aberto = null;
    assert.equal(saida.code, 0);
    await esperarAte(
      () => servicos.chamadas('org.gnome.SessionManager', 'Uninhibit').length && servicos.chamadas('org.freedesktop.ScreenSaver', 'UnInhibit').length,
      'both inhibits released',
      10000,
    );
    assert.deepEqual(servicos.chamadas('org.gnome.SessionManager', 'Uninhibit').map((r) => r.args), [[sessao.cookie]]);
    assert.deepEqual(servicos.chamadas('org.freedesktop.ScreenSaver', 'UnInhibit').map((r) => r.args), [[protetor.cookie]]);
    await esperarAte(() => estadoDoProtetor(x.display) === 'on', 'the X screen saver comes on once the shell has ended');
  } finally {
    await aberto?.encerrar();
    servicos?.parar();
    bus.parar();
    x.parar();
  }
});

test('with nothing running to keep the display awake the shell says so, starts no service for it and runs on', { skip: motivo ?? false }, async () => {
  const x = await servidorX(['-extension', 'MIT-SCREEN-SAVER']);
  // A portal that may be started on demand but could not reach the display
  // would hold the start up for its whole timeout. (A session manager is left
  // out: the accessibility bus's launcher registers with one by itself.)
  const bus = await barramento(['org.freedesktop.portal.Desktop', 'org.freedesktop.ScreenSaver']);
  let aberto;
  try {
    aberto = await abrirShell(x.display, bus.endereco);
    assert.match(aberto.linha, /^quorvo: warning: nothing here keeps the display awake/);
    assert.deepEqual(bus.ativados(), []);
    assert.equal(aberto.shell.proc.exitCode, null);
    const saida = await aberto.encerrar();
    aberto = null;
    assert.equal(saida.code, 0);
  } finally {
    await aberto?.encerrar();
    bus.parar();
    x.parar();
  }
});

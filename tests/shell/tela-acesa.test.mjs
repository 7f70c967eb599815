// The waiting-room TV never goes dark while the panel runs: the shell holds
// off the X screen saver and tells the session's services that the panel is
// on screen, and gives all of it back when it ends. Each test runs its own X
// server and session bus, so nothing here touches the shared session.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  motivo,
  RAZAO,
  esperarAte,
  servidorX,
  barramento,
  servicosSubstitutos,
  estadoDoProtetor,
  abrirShell,
} from './ociosidade.mjs';

// The server's screen saver comes on after this many seconds without input.
const PROTECAO_S = 3;

/**
 * Runs `corpo` with an X server and a session bus of its own. The shell and
 * the stand-in services it starts go in the record it is given, and all of it
 * is ended with the test, however the test ends.
 * @param {{argsX?: string[], ativaveis?: string[]}} opcoes
 * @param {(s: {x: object, bus: object, aberto: object|null, servicos: object|null}) => Promise<void>} corpo
 */
async function emSessaoPropria({ argsX = [], ativaveis = [] }, corpo) {
  const s = { x: await servidorX(argsX), bus: null, aberto: null, servicos: null };
  try {
    s.bus = await barramento(ativaveis);
    await corpo(s);
  } finally {
    await s.aberto?.encerrar();
    s.servicos?.parar();
    s.bus?.parar();
    s.x.parar();
  }
}

test('while the shell runs the X screen saver stays off and the session services hold an inhibit, all given back at exit', { skip: motivo ?? false }, () =>
  emSessaoPropria({}, async (s) => {
    const servicos = (s.servicos = await servicosSubstitutos(s.bus.endereco));
    execFileSync('xset', ['s', String(PROTECAO_S), String(PROTECAO_S)], { env: { ...process.env, DISPLAY: s.x.display } });
    const aberto = (s.aberto = await abrirShell(s.x.display, s.bus.endereco));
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
      assert.equal(estadoDoProtetor(s.x.display), 'off', 'the X screen saver came on while the panel ran');
      await new Promise((r) => setTimeout(r, 250));
    }
    assert.equal(aberto.shell.proc.exitCode, null, 'the shell ended while being watched');

    const saida = await aberto.encerrar();
    assert.equal(saida.code, 0);
    await esperarAte(
      () => servicos.chamadas('org.gnome.SessionManager', 'Uninhibit').length && servicos.chamadas('org.freedesktop.ScreenSaver', 'UnInhibit').length,
      'both inhibits released',
      10000,
    );
    assert.deepEqual(servicos.chamadas('org.gnome.SessionManager', 'Uninhibit').map((r) => r.args), [[sessao.cookie]]);
    assert.deepEqual(servicos.chamadas('org.freedesktop.ScreenSaver', 'UnInhibit').map((r) => r.args), [[protetor.cookie]]);
    await esperarAte(() => estadoDoProtetor(s.x.display) === 'on', 'the X screen saver comes on once the shell has ended');
  }));

test('with nothing running to keep the display awake the shell says so, starts no service for it and runs on', { skip: motivo ?? false }, () =>
  // A portal that may be started on demand but could not reach the display
  // would hold the start up for its whole timeout. (A session manager is left
  // out: the accessibility bus's launcher registers with one by itself.)
  emSessaoPropria({ argsX: ['-extension', 'MIT-SCREEN-SAVER'], ativaveis: ['org.freedesktop.portal.Desktop', 'org.freedesktop.ScreenSaver'] }, async (s) => {
    const aberto = (s.aberto = await abrirShell(s.x.display, s.bus.endereco));
    assert.match(aberto.linha, /^quorvo: warning: nothing here keeps the display awake/);
    assert.deepEqual(s.bus.ativados(), []);
    assert.equal(aberto.shell.proc.exitCode, null);
    const saida = await aberto.encerrar();
    assert.equal(saida.code, 0);
  }));

test('session services that come up after the shell are asked then, said in a later line, and released at exit', { skip: motivo ?? false }, () =>
  // Real screen-saver services need a whole desktop; the stand-in claims the
  // same names on the bus.
  emSessaoPropria({}, async (s) => {
    const aberto = (s.aberto = await abrirShell(s.x.display, s.bus.endereco));
    assert.doesNotMatch(aberto.linha, /inhibited/);
    const servicos = (s.servicos = await servicosSubstitutos(s.bus.endereco));
    await esperarAte(
      () =>
        ['session idle inhibited', 'org.freedesktop.ScreenSaver inhibited'].every((o) =>
          aberto.shell.erros.includes(`quorvo: keeping the display awake, now also: ${o}`),
        ),
      `the later lines\nstderr:\n${aberto.shell.erros.join('\n')}`,
    );
    const [sessao] = servicos.chamadas('org.gnome.SessionManager', 'Inhibit');
    const [protetor] = servicos.chamadas('org.freedesktop.ScreenSaver', 'Inhibit');
    assert.deepEqual(protetor.args, ['Quorvo', RAZAO]);
    assert.equal(sessao.args[2], RAZAO);
    const saida = await aberto.encerrar();
    assert.equal(saida.code, 0);
    await esperarAte(
      () => servicos.chamadas('org.gnome.SessionManager', 'Uninhibit').length && servicos.chamadas('org.freedesktop.ScreenSaver', 'UnInhibit').length,
      'both inhibits released',
    );
    assert.deepEqual(servicos.chamadas('org.freedesktop.ScreenSaver', 'UnInhibit').map((r) => r.args), [[protetor.cookie]]);
    assert.deepEqual(servicos.chamadas('org.gnome.SessionManager', 'Uninhibit').map((r) => r.args), [[sessao.cookie]]);
  }));

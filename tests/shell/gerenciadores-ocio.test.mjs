// Real idle managers from the distribution, each with a short timeout: it
// blanks or locks an X server without the panel (the control), not while the
// panel runs (for more than twice its timeout), and again once the panel has
// ended. The managers start after the panel, as on a desktop whose session
// comes up late. Each group of managers gets two X servers of its own (control
// and panel); all run side by side to keep the wait to one window.
// xscreensaver and xautolock are kept apart: xscreensaver resets the server's
// idle time, which holds xautolock off by itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { motivo as semSessao, esperarAte, servidorX, barramento, estadoDoProtetor, abrirShell } from './ociosidade.mjs';
import { pastaTemporaria } from './shell.mjs';

const executar = promisify(execFile);
const existe = (programa) => {
  try {
    execFileSync('sh', ['-c', `command -v ${programa}`]);
    return true;
  } catch {
    return false;
  }
};
const faltando = ['xscreensaver', 'xscreensaver-command', 'xautolock', 'xset'].filter((p) => !existe(p));
const motivo = semSessao ?? (faltando.length ? `not installed: ${faltando.join(', ')} (tools/deps-debian.sh)` : null);

// Timeouts, in seconds: xautolock's shortest is one minute; xscreensaver's
// settings offer one minute too, but its file takes less (20 s was seen on a
// TV PC); the server's own saver takes any.
const XSCREENSAVER_S = 20;
const XAUTOLOCK_S = 60;
const XSET_S = 5;
// The panel runs this long under every manager: twice the longest timeout.
const VIGIA_MS = 2 * XAUTOLOCK_S * 1000;

/** Starts a program on `display`, ended by the returned function. */
function iniciar(display, argv, env = {}) {
  const proc = spawn(argv[0], argv.slice(1), { env: { ...process.env, DISPLAY: display, ...env }, stdio: 'ignore' });
  return () => proc.kill();
}

/**
 * The managers, as rows: how each starts on an X server (in `pasta`, a
 * scratch folder of that server) and how its own query tells whether it has
 * blanked or locked the screen.
 */
const GERENCIADORES = [
  {
    nome: 'xscreensaver',
    grupo: 'xscreensaver',
    iniciar(display, pasta) {
      writeFileSync(
        join(pasta, '.xscreensaver'),
        `timeout: 0:00:${XSCREENSAVER_S}\nlock: False\nmode: blank\nfade: False\nunfade: False\nsplash: False\ndpmsEnabled: False\n`,
      );
      return iniciar(display, ['xscreensaver', '-no-splash'], { HOME: pasta });
    },
    async agiu(display) {
      try {
        const { stdout } = await executar('xscreensaver-command', ['-time'], { env: { ...process.env, DISPLAY: display } });
        return /: screen (blanked|locked)/.test(stdout);
      } catch {
        return false; // not up yet
      }
    },
  },
  {
    nome: 'xautolock',
    grupo: 'xautolock + X server saver',
    iniciar(display, pasta) {
      // xautolock runs its locker through /bin/sh: here the locker only leaves a mark.
      return iniciar(display, ['xautolock', '-time', String(XAUTOLOCK_S / 60), '-locker', `echo travou >> ${join(pasta, 'travas')}`]);
    },
    agiu: async (display, pasta) => existsSync(join(pasta, 'travas')) && readFileSync(join(pasta, 'travas'), 'utf8').length > 0,
  },
  {
    nome: `X server saver (xset s ${XSET_S})`,
    grupo: 'xautolock + X server saver',
    iniciar(display) {
      execFileSync('xset', ['s', String(XSET_S), String(XSET_S)], { env: { ...process.env, DISPLAY: display } });
      return () => {};
    },
    agiu: async (display) => estadoDoProtetor(display) === 'on',
  },
];

/** One X server with a scratch folder, the managers of a group running on it. */
async function servidor() {
  const x = await servidorX();
  const pasta = pastaTemporaria('quorvo-ocio-');
  return { ...x, pasta: pasta.dir, paradas: [], limpar: pasta.limpar };
}

test('real idle managers blank or lock without the panel, never while it runs, and again after it ends', { skip: motivo ?? false }, async () => {
  const grupos = [...new Set(GERENCIADORES.map((g) => g.grupo))];
  const servidores = [];
  const paineis = [];
  try {
    for (const grupo of grupos) {
      const controle = await servidor();
      const painel = await servidor();
      const bus = await barramento();
      servidores.push(controle, painel);
      painel.bus = bus;
      paineis.push({ grupo, controle, painel, aberto: await abrirShell(painel.display, bus.endereco) });
    }
    // The panels are up: the managers start everywhere at once.
    for (const p of paineis) {
      for (const g of GERENCIADORES.filter((m) => m.grupo === p.grupo)) {
        for (const s of [p.controle, p.painel]) s.paradas.push(g.iniciar(s.display, s.pasta));
      }
    }
    const linhas = (p) => p.aberto.shell.erros.join('\n');
    await esperarAte(
      () => paineis.every((p) => (p.grupo === 'xscreensaver' ? /now also: xscreensaver told of activity/ : /now also: xautolock disabled/).test(linhas(p))),
      'each panel says which manager it now holds off',
    );

    // The watch: the controls must act, the managers under a panel must not.
    const agiram = new Set();
    const fim = Date.now() + VIGIA_MS;
    while (Date.now() < fim) {
      for (const p of paineis) {
        for (const g of GERENCIADORES.filter((m) => m.grupo === p.grupo)) {
          assert.equal(await g.agiu(p.painel.display, p.painel.pasta), false, `${g.nome} acted while the panel ran\n${linhas(p)}`);
          if (await g.agiu(p.controle.display, p.controle.pasta)) agiram.add(g.nome);
        }
      }
      await new Promise((r) => setTimeout(r, 1000));
    }
    assert.deepEqual([...agiram].sort(), GERENCIADORES.map((g) => g.nome).sort(), 'every manager acted without the panel');
    for (const p of paineis) assert.equal(p.aberto.shell.proc.exitCode, null, 'the panel ended while being watched');

    // The panels end: everything is given back.
    for (const p of paineis) {
      const saida = await p.aberto.encerrar();
      p.aberto = null;
      assert.equal(saida.code, 0);
    }
    for (const p of paineis) {
      for (const g of GERENCIADORES.filter((m) => m.grupo === p.grupo)) {
        await esperarAte(() => g.agiu(p.painel.display, p.painel.pasta), `${g.nome} acts again after the panel ended`, 3 * XAUTOLOCK_S * 1000);
      }
    }
  } finally {
    for (const p of paineis) await p.aberto?.encerrar();
    for (const s of servidores) {
      for (const parar of s.paradas) parar();
      s.bus?.parar();
      s.parar();
      s.limpar();
    }
  }
});

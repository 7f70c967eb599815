// The main window: full screen without decorations, showing the carried
// document, and ending cleanly when closed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal, infoJanela, tamanhoDaTela, coresNaTela, esperarAte } from './shell.mjs';

const motivo = semAmbiente();

test('opens full screen, undecorated, showing the carried panel', { skip: motivo ?? false }, async () => {
  const { dir, limpar } = pastaTemporaria();
  const shell = new Shell(['--data-dir', dir]);
  try {
    const id = await janelaPrincipal(shell.proc.pid);
    const tela = tamanhoDaTela();
    let info;
    await esperarAte(() => {
      info = infoJanela(id);
      return info.largura === tela.largura && info.altura === tela.altura;
    });
    assert.deepEqual([info.x, info.y, info.largura, info.altura], [0, 0, tela.largura, tela.altura]);
    assert.match(info.props, /_NET_WM_STATE_FULLSCREEN/);
    // Motif hints: flags include "decorations" (0x2) and the decorations field is 0.
    assert.match(info.props, /_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0, 0x0/);

    // The skeleton's text and regions paint more than a blank screen.
    let cores = 0;
    await esperarAte(() => (cores = coresNaTela()) >= 3, { intervaloMs: 200 });
    assert.ok(cores >= 3, `screen looks blank (${cores} colours)`);
    // The shell's own lines only: the desktop's libraries warn on their own
    // (an accessibility bus gone with another test's display, say).
    const proprias = shell.erros.join('\n').split('\n').filter((l) => l.startsWith('quorvo:'));
    assert.doesNotMatch(proprias.join('\n'), /refused|failed/i);
  } finally {
    const fim = await shell.encerrar();
    limpar();
    assert.equal(fim.code, 0);
  }
});

test('Alt+F4 hides the window at once and ends the program', { skip: motivo ?? false }, async () => {
  const { dir, limpar } = pastaTemporaria();
  const shell = new Shell(['--data-dir', dir]);
  try {
    const id = await janelaPrincipal(shell.proc.pid);
    execFileSync('xdotool', ['windowactivate', '--sync', id]);
    execFileSync('xdotool', ['key', 'alt+F4']);
    const visiveis = () => {
      try {
        return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(shell.proc.pid)], { encoding: 'utf8' }).trim();
      } catch {
        return '';
      }
    };
    // Hidden at once means before the program ends: it waits for the web
    // engine's storage for a while after hiding its window.
    let saiu = false;
    const saida = shell.saida.then((fim) => { saiu = true; return fim; });
    while (visiveis() && !saiu) await new Promise((r) => setTimeout(r, 50));
    assert.equal(saiu, false, 'the window stayed shown until the program ended');
    const fim = await saida;
    assert.equal(fim.code, 0);
  } finally {
    await shell.encerrar();
    limpar();
  }
});

test('a start-up failure names the failure and exits non-zero', { skip: motivo ?? false }, async () => {
  const shell = new Shell(['--document-dir', '/nonexistent/quorvo-docs']);
  const fim = await shell.saida;
  assert.notEqual(fim.code, 0);
  assert.match(shell.erros.join('\n'), /running the application failed: --document-dir is not a folder/);
});

test('without a window manager the window still covers its monitor', { skip: motivo ?? false }, async () => {
  // A second, bare X server: no window manager, so a full-screen request does nothing.
  const { spawn } = await import('node:child_process');
  const { dir, limpar } = pastaTemporaria();
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x900x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const numero = await new Promise((res) => xvfb.stdio[3].once('data', (d) => res(String(d).trim())));
  const display = `:${numero}`;
  const shell = new Shell(['--data-dir', dir], { DISPLAY: display });
  try {
    const anterior = process.env.DISPLAY;
    process.env.DISPLAY = display;
    try {
      const id = await janelaPrincipal(shell.proc.pid);
      const info = infoJanela(id);
      assert.deepEqual([info.x, info.y, info.largura, info.altura], [0, 0, 1600, 900]);
    } finally {
      process.env.DISPLAY = anterior;
    }
  } finally {
    await shell.encerrar();
    xvfb.kill();
    limpar();
  }
});

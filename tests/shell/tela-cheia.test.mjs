// F11 switches only the document's full-screen display: the kiosk window
// stays full screen on its monitor, with a window manager and without one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { Shell, semAmbiente, pastaDeDocumentos, pastaTemporaria, janelaPrincipal, infoJanela, tamanhoDaTela } from './shell.mjs';

const motivo = semAmbiente();

/** Presses F11 twice; the document enters and leaves its full-screen display. */
async function f11DuasVezes(shell, env = process.env) {
  for (const [vez, estado] of [[1, 'true'], [2, 'false']]) {
    execFileSync('xdotool', ['key', 'F11'], { env });
    assert.equal(await shell.esperarConsole(/^e2e-tela-cheia/, { quantas: vez }), `e2e-tela-cheia ${estado}`);
  }
}

test('F11 twice: the document toggles, the window keeps covering the monitor', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('tela-cheia.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir]);
  try {
    const id = await janelaPrincipal(shell.proc.pid);
    await shell.esperarConsole(/^e2e-pronto$/);
    const tela = tamanhoDaTela();
    const cobre = () => {
      const info = infoJanela(id);
      return info.x === 0 && info.y === 0 && info.largura === tela.largura && info.altura === tela.altura &&
        /_NET_WM_STATE_FULLSCREEN/.test(info.props);
    };
    for (let i = 0; i < 600 && !cobre(); i++) await new Promise((r) => setTimeout(r, 100));
    assert.ok(cobre(), 'the window did not start full screen');
    execFileSync('xdotool', ['windowactivate', '--sync', id]);
    await f11DuasVezes(shell);
    // Anything the toplevel was asked to do has reached the window manager by
    // the time a round trip through the X server returns.
    execFileSync('xprop', ['-root', '_NET_ACTIVE_WINDOW']);
    const info = infoJanela(id);
    assert.deepEqual([info.x, info.y, info.largura, info.altura], [0, 0, tela.largura, tela.altura]);
    assert.match(info.props, /_NET_WM_STATE_FULLSCREEN/);
  } finally {
    await shell.encerrar();
    dados.limpar();
    docs.limpar();
  }
});

test('F11 twice without a window manager: the window keeps covering the monitor', { skip: motivo ?? false }, async () => {
  // A second, bare X server: nothing but the shell manages the window there.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x900x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const numero = await new Promise((res) => xvfb.stdio[3].once('data', (d) => res(String(d).trim())));
  const env = { ...process.env, DISPLAY: `:${numero}` };
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('tela-cheia.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir], env);
  const anterior = process.env.DISPLAY;
  process.env.DISPLAY = env.DISPLAY;
  try {
    const id = await janelaPrincipal(shell.proc.pid);
    await shell.esperarConsole(/^e2e-pronto$/);
    // Without a window manager the keyboard follows the pointer.
    execFileSync('xdotool', ['mousemove', '--sync', '800', '450']);
    await f11DuasVezes(shell, env);
    execFileSync('xprop', ['-root', '_NET_ACTIVE_WINDOW']);
    const info = infoJanela(id);
    assert.deepEqual([info.x, info.y, info.largura, info.altura], [0, 0, 1600, 900]);
    assert.match(info.props, /_NET_WM_STATE_FULLSCREEN/);
  } finally {
    process.env.DISPLAY = anterior;
    await shell.encerrar();
    xvfb.kill();
    dados.limpar();
    docs.limpar();
  }
});

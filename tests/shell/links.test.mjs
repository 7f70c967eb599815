// The link opener: a new-window link with an allowed address goes to the
// system's default handler; other addresses get no special treatment, and no
// window ever opens inside the app.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, janelaPrincipal, janelasVisiveis, desktopDeRegistro } from './shell.mjs';

const motivo = semAmbiente();

const esperar = (ms) => new Promise((r) => setTimeout(r, ms));
// SIGHUP, SIGINT and SIGTERM as bits of a /proc signal mask.
const SINAIS_DE_PARADA = (1n << 0n) | (1n << 1n) | (1n << 14n);

test('allowed links open in the system handler, others do not, and the panel stays', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('links.html');
  const desktop = desktopDeRegistro(dados.dir);
  const shell = new Shell(['--data-dir', join(dados.dir, 'perfil'), '--document-dir', docs.dir], desktop.env);
  try {
    await shell.esperarConsole(/^e2e-links-prontos /);
    assert.equal(await shell.esperarConsole(/^e2e-mailto /), 'e2e-mailto aberto');
    const id = await janelaPrincipal(shell.proc.pid);
    execFileSync('xdotool', ['windowactivate', '--sync', id]);
    const altura = Number(/Height:\s+(\d+)/.exec(execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' }))[1]);

    execFileSync('xdotool', ['mousemove', '--sync', '200', String(Math.round(altura * 0.75)), 'click', '1']);
    assert.equal(await shell.esperarConsole(/^e2e-clique arquivo/), 'e2e-clique arquivo false');
    execFileSync('xdotool', ['mousemove', '--sync', '200', String(Math.round(altura * 0.25)), 'click', '1']);
    assert.equal(await shell.esperarConsole(/^e2e-clique externo/), 'e2e-clique externo false');

    for (let i = 0; i < 100 && desktop.ler().length < 2; i++) await esperar(100);
    await esperar(1000);
    assert.deepEqual(desktop.ler().sort(), ['https://example.com/e2e?x=1', 'mailto:recepcao@example.com']);
    // The handler starts as from a terminal: the signals the panel blocks for
    // its own clean stop are neither blocked nor ignored in it.
    const inicios = desktop.sinais();
    assert.equal(inicios.length, 2);
    for (const { bloqueados, ignorados } of inicios) {
      assert.equal(bloqueados, 0n, `blocked in the handler: 0x${bloqueados.toString(16)}`);
      assert.equal(ignorados & SINAIS_DE_PARADA, 0n, `ignored in the handler: 0x${ignorados.toString(16)}`);
    }
    assert.equal((await janelasVisiveis(shell.proc.pid)).length, 1, 'a second window opened');
  } finally {
    await shell.encerrar();
    dados.limpar();
    docs.limpar();
  }
});

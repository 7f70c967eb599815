// Ctrl with the plus key or the mouse wheel never zooms the panel; the keys
// still reach the document.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, janelaPrincipal } from './shell.mjs';

const motivo = semAmbiente();

test('keyboard and wheel zoom are off', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('zoom.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir]);
  try {
    const [, largura] = (await shell.esperarConsole(/^e2e-zoom inicio /)).split(' ').slice(1);
    const id = await janelaPrincipal(shell.proc.pid);
    execFileSync('xdotool', ['windowactivate', '--sync', id]);
    execFileSync('xdotool', ['mousemove', '--sync', '400', '400']);
    execFileSync('xdotool', ['key', 'ctrl+plus', 'ctrl+equal']);
    execFileSync('xdotool', ['keydown', 'ctrl', 'click', '4', 'click', '4', 'keyup', 'ctrl']);
    await shell.esperarConsole(/^e2e-zoom roda:true /, { quantas: 2 });
    await shell.esperarConsole(/^e2e-zoom tecla:= /);
    for (const linha of shell.console().filter((l) => l.startsWith('e2e-zoom '))) {
      assert.match(linha, new RegExp(` ${largura} 1$`), linha);
    }
  } finally {
    await shell.encerrar();
    dados.limpar();
    docs.limpar();
  }
});

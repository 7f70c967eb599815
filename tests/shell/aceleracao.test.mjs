// The shell logs at start whether WebKit composites with the GPU and why:
// without a GPU render node (every virtual display) it draws in software,
// and QUORVO_HARDWARE_ACCELERATION forces either way.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync } from 'node:fs';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, ladoALado } from './shell.mjs';

const motivo = semAmbiente();
const semNoDeRender = !existsSync('/dev/dri') || !readdirSync('/dev/dri').some((n) => n.startsWith('renderD'));

// [QUORVO_HARDWARE_ACCELERATION, expected start-up line]
const CASOS = [
  [undefined, semNoDeRender ? /hardware acceleration off \(no GPU render node\)/ : /hardware acceleration (on|off) \(.+\)/],
  ['always', /hardware acceleration on \(forced by QUORVO_HARDWARE_ACCELERATION=always\)/],
  ['never', /hardware acceleration off \(forced by QUORVO_HARDWARE_ACCELERATION=never\)/],
];

test('the acceleration choice is logged at start', { skip: motivo ?? false }, async () => {
  await ladoALado(CASOS, CASOS.length, async ([forcado, esperado]) => {
    const dados = pastaTemporaria();
    const docs = pastaDeDocumentos('armazenamento.html');
    const env = { QUORVO_HARDWARE_ACCELERATION: forcado ?? '' };
    const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir, '--cliente', 'x'], env);
    try {
      // the page has loaded, so the view (and its settings) exists
      await shell.esperarConsole(/^e2e-gravado x$/);
      assert.match(shell.erros.join('\n'), esperado, `QUORVO_HARDWARE_ACCELERATION=${forcado}`);
    } finally {
      await shell.encerrar();
      dados.limpar();
      docs.limpar();
    }
  });
});

// When the web process dies the shell brings the panel back on its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, processosWeb } from './shell.mjs';

const motivo = semAmbiente();

test('killing the web process reloads the panel with its stored data', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('armazenamento.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir, '--cliente', 'antes-da-queda']);
  try {
    await shell.esperarConsole(/^e2e-gravado antes-da-queda$/);
    const [web] = processosWeb(shell.proc.pid);
    assert.ok(web, 'no WebKitWebProcess found under the shell');
    process.kill(web, 'SIGKILL');
    // The reloaded page reads what the first load stored.
    assert.equal(await shell.esperarConsole(/^e2e-lido /, { quantas: 2 }), 'e2e-lido antes-da-queda');
    assert.match(shell.erros.join('\n'), /web process crashed/);
    assert.ok(!processosWeb(shell.proc.pid).includes(web));
  } finally {
    await shell.encerrar();
    dados.limpar();
    docs.limpar();
  }
});

// What pages write never reaches the shell's own log raw, nothing a page
// does can silence that log, and a page cannot flood it with refused notices.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, processosWeb } from './shell.mjs';

const motivo = semAmbiente();
const FORJADA = /^quorvo: web process crashed \(forjado3\)/;

test('long console messages split in pieces forge no line, a huge refused address leaves the log working, refused notices are counted',
  { skip: motivo ?? false }, async () => {
    const dados = pastaTemporaria();
    const docs = pastaDeDocumentos('console-longo.html');
    const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir]);
    try {
      await shell.esperarConsole(/^e2e-console-longo-feito$/);
      const recusa = await shell.esperarErro(/^quorvo: refused a navigation to app:\/\/a+\.\.\.$/);
      assert.ok(recusa.length < 512, `refusal line of ${recusa.length} bytes`);
      // Thousands of unknown notices: one line, and at most one count line a minute.
      await shell.esperarConsole(/^e2e-avisos-feitos$/);
      const recusas = shell.erros.filter((l) => /^quorvo: refused (a|\d+ more) document request/.test(l));
      assert.equal(recusas.filter((l) => l.startsWith('quorvo: refused a document request')).length, 1, recusas.join('\n'));
      assert.ok(recusas.length <= 2, recusas.join('\n'));
      const [web] = processosWeb(shell.proc.pid);
      assert.ok(web, 'no WebKitWebProcess found under the shell');
      const desde = shell.erros.length;
      process.kill(web, 'SIGKILL');
      await shell.esperarErro(/^quorvo: web process crashed$/, { desde });
      await shell.esperarErro(/^quorvo: reloading the panel in \d+ ms$/, { desde });
      await shell.esperarConsole(/^e2e-console-longo-feito$/, { quantas: 2 });
      // Every long message arrived whole, as one escaped line each.
      const longas = shell.console().filter((l) => l.startsWith('ppp'));
      assert.equal(longas.length, 320);
      assert.ok(longas.every((l) => l.endsWith('(forjado3)\\nfim')));
      assert.deepEqual([...shell.linhas, ...shell.erros].filter((l) => FORJADA.test(l)), [], 'a page forged a line');
    } finally {
      await shell.encerrar();
      dados.limpar();
      docs.limpar();
    }
  });

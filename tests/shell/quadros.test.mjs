// Frames from other origins cannot reach the shell's commands, and the panel
// itself never navigates away from its own documents.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos } from './shell.mjs';

const motivo = semAmbiente();
const PAGINAS = join(dirname(fileURLToPath(import.meta.url)), 'paginas');

function servidor() {
  const pedidos = [];
  const srv = createServer((req, res) => {
    pedidos.push(req.url);
    const nome = { '/quadro.html': 'quadro.html', '/fora.html': 'fora.html' }[req.url];
    if (!nome) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(readFileSync(join(PAGINAS, nome)));
  });
  return new Promise((res) => srv.listen(0, '127.0.0.1', () => res({ srv, porta: srv.address().port, pedidos })));
}

test('a cross-origin frame gets no password and the panel stays put', { skip: motivo ?? false }, async () => {
  const { srv, porta } = await servidor();
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('quadros.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir, '--cliente', String(porta)]);
  try {
    assert.equal(await shell.esperarConsole(/^e2e-topo /), 'e2e-topo segredo-do-topo');
    const quadro = JSON.parse((await shell.esperarConsole(/^e2e-quadro /)).slice('e2e-quadro '.length));
    assert.deepEqual(quadro, { webkit: 'undefined', direto: 'recusado', evento: 'sem resposta', pai: 'bloqueado' });

    const aqui = await shell.esperarConsole(/^e2e-ainda-aqui /);
    assert.match(aqui, /^e2e-ainda-aqui app:\/\/panel\/index\.html/);
    assert.ok(!shell.console().some((l) => l.startsWith('e2e-fora')), 'the panel navigated away');
  } finally {
    await shell.encerrar();
    srv.close();
    dados.limpar();
    docs.limpar();
  }
});

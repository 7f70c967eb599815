// Frames from other origins cannot reach the shell's commands (the password,
// the link opener), and the panel itself never navigates away from its own
// documents.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, janelaPrincipal, janelasVisiveis, desktopDeRegistro } from './shell.mjs';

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

test('a cross-origin frame gets no password, opens no link and the panel stays put', { skip: motivo ?? false }, async () => {
  const { srv, porta } = await servidor();
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('quadros.html');
  // Any address handed to the system lands in this desktop's record.
  const desktop = desktopDeRegistro(dados.dir);
  const shell = new Shell(['--data-dir', join(dados.dir, 'perfil'), '--document-dir', docs.dir, '--cliente', String(porta)], desktop.env);
  try {
    assert.equal(await shell.esperarConsole(/^e2e-topo /), 'e2e-topo segredo-do-topo');
    const quadro = JSON.parse((await shell.esperarConsole(/^e2e-quadro /)).slice('e2e-quadro '.length));
    const negado = { direto: 'recusado', evento: 'sem resposta', pai: 'bloqueado' };
    assert.deepEqual(quadro, { webkit: 'undefined', 'senha.ler': negado, 'link.abrir': negado });

    // A real click on the frame's new-window link.
    const id = await janelaPrincipal(shell.proc.pid);
    execFileSync('xdotool', ['windowactivate', '--sync', id]);
    execFileSync('xdotool', ['mousemove', '--sync', '400', '400', 'click', '1']);
    await new Promise((r) => setTimeout(r, 3000));
    assert.deepEqual(desktop.ler(), [], 'an address from the frame reached the system');
    assert.equal((await janelasVisiveis(shell.proc.pid)).length, 1, 'a second window opened');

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

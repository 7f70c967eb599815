// The test pages' server for the shell's video and frame tests, run as a
// process of its own (paginas-hostis.mjs starts it): the test process spends
// seconds at a time reading screenshots and /proc, and a server inside it
// would answer the shell's page loads only between two reads.
//
//   node servidor-paginas.mjs [--cortes N] [--presos N]
//
// Serves the pages of paginas/ by name (/video-hostil.html, ...). The first N
// requests for a page get their connection cut (--cortes), the next N are
// taken and never answered (--presos). Prints `porta N` once listening, then
// one JSON line per event:
//   {...query, t}            a report a page sent to /aviso (its query: modo, caso, o, ...)
//   {feito: caso}            a report a page sent to /feito?caso=…
//   {senha: true|false}      a request for the protected address, and whether
//                            it carried an Authorization header
//   {pedido: 'anexo'}        a request for the attachment
//   {anexo: bytes}           an attachment's bytes sent in full
import { createServer } from 'node:http';
import { existsSync, readFileSync } from 'node:fs';
import { basename, join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const PAGINAS = join(dirname(fileURLToPath(import.meta.url)), 'paginas');
const { values } = parseArgs({ options: { cortes: { type: 'string', default: '0' }, presos: { type: 'string', default: '0' } } });
let cortes = Number(values.cortes);
let presos = Number(values.presos);
const ANEXO = Buffer.alloc(2 * 1024 * 1024, 7);
const dizer = (objeto) => process.stdout.write(`${JSON.stringify(objeto)}\n`);

/** The page of paginas/ a path names, or null. */
function pagina(caminho) {
  const nome = basename(caminho);
  return caminho === `/${nome}` && nome.endsWith('.html') && existsSync(join(PAGINAS, nome)) ? join(PAGINAS, nome) : null;
}

const srv = createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  switch (url.pathname) {
    case '/aviso':
      dizer({ ...Object.fromEntries(url.searchParams), t: Date.now() });
      res.writeHead(204).end();
      return;
    case '/feito':
      dizer({ feito: url.searchParams.get('caso') });
      res.writeHead(204).end();
      return;
    case '/protegido':
      dizer({ senha: req.headers.authorization !== undefined });
      res.writeHead(401, {
        'WWW-Authenticate': 'Basic realm="Quorvo: digite a senha do operador"',
        'Content-Type': 'text/html; charset=utf-8',
      }).end('<p>senha</p>');
      return;
    case '/anexo':
      dizer({ pedido: 'anexo' });
      res.writeHead(200, {
        'Content-Type': 'application/octet-stream',
        'Content-Disposition': 'attachment; filename="relatorio.bin"',
        'Content-Length': ANEXO.length,
      });
      res.end(ANEXO, () => dizer({ anexo: ANEXO.length }));
      return;
    case '/trabalho.js':
      res.writeHead(200, { 'Content-Type': 'text/javascript' }).end('for (;;) { /* busy */ }');
      return;
  }
  const arquivo = pagina(url.pathname);
  if (!arquivo) {
    res.writeHead(404).end();
    return;
  }
  if (cortes > 0) {
    cortes--;
    req.socket.destroy();
    return;
  }
  if (presos > 0) {
    presos--;
    return;
  }
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(readFileSync(arquivo));
});
// Node ends idle connections after 5 s by default; an engine that opened one
// ahead of its request (while its web process started on a loaded machine)
// would then lose the request.
srv.keepAliveTimeout = 600000;
srv.listen(0, '127.0.0.1', () => process.stdout.write(`porta ${srv.address().port}\n`));
// Closing its input ends the server, also when the test process dies.
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();

// The abusive video page's server, run as a process of its own (the test
// process spends its time reading /proc and the screen, and a server inside
// it would answer the shell only between two reads).
//
//   node servidor-abusivo.mjs
//
// Prints `porta N` once listening, then one JSON line per event:
//   {aviso, modo, o}         a report the page sent (it loaded, its visibility, ...)
//   {senha: true|false}      a request for the protected address, and whether
//                            it carried an Authorization header
//   {pedido: 'anexo'}        a request for the attachment
//   {anexo: bytes}           an attachment's bytes sent in full
// Pages: /abusiva.html?modo=senha|baixar|dialogos|guardar|ocupar (paginas/video-abusivo.html).
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const pagina = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'paginas', 'video-abusivo.html'));
const ANEXO = Buffer.alloc(2 * 1024 * 1024, 7);
const dizer = (objeto) => process.stdout.write(`${JSON.stringify(objeto)}\n`);

const srv = createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  switch (url.pathname) {
    case '/aviso':
      dizer({ aviso: url.searchParams.get('o'), modo: url.searchParams.get('modo') });
      res.writeHead(204).end();
      return;
    case '/abusiva.html':
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(pagina);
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
    default:
      res.writeHead(404).end();
  }
});
srv.keepAliveTimeout = 600000;
srv.listen(0, '127.0.0.1', () => process.stdout.write(`porta ${srv.address().port}\n`));
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();

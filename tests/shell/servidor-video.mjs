// The bright video page's server for the screen tests, run as a process of
// its own: the test process spends seconds at a time reading screenshots,
// and a server inside it would answer the shell's page loads only between
// two reads.
//
//   node servidor-video.mjs [--cortes N] [--presos N]
//
// Prints `porta N` once listening, then one JSON line per report a copy of
// the page sends ({caso, o, t}). The first N requests for the page get their
// connection cut (--cortes), the next N are taken and never answered
// (--presos).
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const { values } = parseArgs({ options: { cortes: { type: 'string', default: '0' }, presos: { type: 'string', default: '0' } } });
let cortes = Number(values.cortes);
let presos = Number(values.presos);
const pagina = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'paginas', 'video-hostil.html'));

const srv = createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  if (url.pathname === '/aviso') {
    const aviso = { caso: url.searchParams.get('caso'), o: url.searchParams.get('o'), t: Date.now() };
    process.stdout.write(`${JSON.stringify(aviso)}\n`);
    res.writeHead(204).end();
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
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(pagina);
});
// Node ends idle connections after 5 s by default; an engine that opened one
// ahead of its request (while its web process started on a loaded machine)
// would then lose the request.
srv.keepAliveTimeout = 600000;
srv.listen(0, '127.0.0.1', () => process.stdout.write(`porta ${srv.address().port}\n`));
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();

// Serves the carried document set over HTTP on loopback, the way the shell
// serves it under its own scheme, so a browser can load the panel in tests.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { documentSet } from '../../../tools/docset.mjs';

const TIPOS = {
  html: 'text/html; charset=utf-8',
  css: 'text/css; charset=utf-8',
  js: 'text/javascript; charset=utf-8',
  mjs: 'text/javascript; charset=utf-8',
  json: 'application/json',
  mp3: 'audio/mpeg',
  ico: 'image/x-icon',
  png: 'image/png',
  svg: 'image/svg+xml',
  woff2: 'font/woff2',
};

/**
 * @param {{extras?: Record<string, {tipo: string, corpo: string}>}} [opcoes]
 *   extra documents served beside the set (test pages)
 * @returns {Promise<{url: string, close: () => Promise<void>}>}
 */
export async function servirDocumentos(opcoes = {}) {
  const porNome = new Map(documentSet().map((f) => [f.name, f.source]));
  const servidor = createServer(async (req, res) => {
    const nome = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const extra = opcoes.extras?.[nome];
    if (extra) {
      res.writeHead(200, { 'Content-Type': extra.tipo });
      res.end(extra.corpo);
      return;
    }
    const fonte = porNome.get(nome);
    if (!fonte) {
      res.writeHead(404).end();
      return;
    }
    const ext = nome.split('.').pop();
    res.writeHead(200, { 'Content-Type': TIPOS[ext] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(await readFile(fonte));
  });
  await new Promise((ok) => servidor.listen(0, '127.0.0.1', ok));
  const { port } = servidor.address();
  return {
    url: `http://127.0.0.1:${port}`,
    close: () => new Promise((ok) => { servidor.closeAllConnections?.(); servidor.close(() => ok()); }),
  };
}

#!/usr/bin/env node
// The 50 / 500 / 5,000-record refreshes measured in the shell's own engine
// (WebKitGTK) and in Chromium, side by side in one run: both load the same
// copy of the document set with refresh-pagina.mjs added, which times the
// refreshes itself and reports them on the console (the shell's console relay
// puts them on its standard output). Needs a display for the shell:
//
//   QUORVO_BIN=build/shell/quorvo tools/test-session.sh node bench/shell/refresh.mjs
//
// BENCH_RONDAS (default 1) repeats shell-then-Chromium; figures are medians.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { abrirNavegador } from '../../tests/web/support/navegador.mjs';
import { scriptPainel } from '../../tests/web/support/painel.mjs';

const AQUI = dirname(fileURLToPath(import.meta.url));
const RAIZ = resolve(AQUI, '../..');
const QUORVO = process.env.QUORVO_BIN ?? join(RAIZ, 'build/shell/quorvo');
const RONDAS = Number(process.env.BENCH_RONDAS ?? 1);
const MARCA = 'BENCH-REFRESH ';
const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const pasta = mkdtempSync(join(tmpdir(), 'quorvo-refresh-'));
const docs = join(pasta, 'docs');
execFileSync('node', [join(RAIZ, 'tools/docset.mjs'), 'copy', docs]);
copyFileSync(join(RAIZ, 'bench/dados/registros.mjs'), join(docs, 'bench-registros.js'));
writeFileSync(join(docs, 'bench-refresh.js'),
  readFileSync(join(AQUI, 'refresh-pagina.mjs'), 'utf8')
    .replace("'./registros.js'", "'./bench-registros.js'").replace("'../vista/lista-fila.js'", "'./vista/lista-fila.js'"));
// The page reads and stages the panel through the tests' named readers.
writeFileSync(join(docs, 'bench-leitores.js'), `(${scriptPainel()[0]})();\n`);
const indice = join(docs, 'index.html');
writeFileSync(indice, readFileSync(indice, 'utf8')
  .replace('</body>', '<script src="bench-leitores.js"></script>\n<script type="module" src="bench-refresh.js"></script>\n</body>'));

const TIPOS = { html: 'text/html', css: 'text/css', js: 'text/javascript', woff2: 'font/woff2', mp3: 'audio/mpeg' };
const servidor = createServer(async (req, res) => {
  const nome = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  try {
    const corpo = await readFile(join(docs, nome));
    res.writeHead(200, { 'Content-Type': TIPOS[nome.split('.').pop()] ?? 'application/octet-stream' });
    res.end(corpo);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => servidor.listen(0, '127.0.0.1', ok));

function lerLinha(texto) {
  const i = texto.indexOf(MARCA);
  return i < 0 ? null : JSON.parse(texto.slice(i + MARCA.length).trim());
}

async function noShell(ronda) {
  const dados = join(pasta, `dados-${ronda}`);
  const filho = spawn(QUORVO, ['--document-dir', docs, '--data-dir', dados], { stdio: ['ignore', 'pipe', 'pipe'] });
  let resto = '';
  try {
    return await new Promise((ok, falha) => {
      filho.stdout.on('data', (parte) => {
        resto += parte;
        for (const linha of resto.split('\n')) {
          if (linha.includes('BENCH-REFRESH-ERRO')) falha(new Error(linha));
          const r = lerLinha(linha);
          if (r) ok(r);
        }
        resto = resto.slice(resto.lastIndexOf('\n') + 1);
      });
      filho.on('exit', (c) => falha(new Error(`the shell ended (${c}) before reporting`)));
    });
  } finally {
    filho.kill('SIGTERM');
  }
}

async function noChromium() {
  const navegador = await abrirNavegador();
  try {
    const pagina = await navegador.newPage({ viewport: { width: 1920, height: 1080 } });
    const pronto = new Promise((ok, falha) => pagina.on('console', (m) => {
      if (m.text().startsWith('BENCH-REFRESH-ERRO')) falha(new Error(m.text()));
      const r = lerLinha(m.text());
      if (r) ok(r);
    }));
    await pagina.goto(`http://127.0.0.1:${servidor.address().port}/index.html`);
    return await pronto;
  } finally {
    await navegador.close();
  }
}

try {
  const medidas = { shell: [], chromium: [] };
  for (let r = 0; r < RONDAS; r++) {
    medidas.shell.push(await noShell(r));
    medidas.chromium.push(await noChromium());
  }
  const junta = (lista, n, tipo, campo) => mediana(lista.map((l) => l.find((x) => x.n === n && x.tipo === tipo)[campo]));
  const linhas = medidas.shell[0].map(({ n, tipo }) => {
    const s = junta(medidas.shell, n, tipo, 'tarefa') + junta(medidas.shell, n, tipo, 'quadro');
    const c = junta(medidas.chromium, n, tipo, 'tarefa') + junta(medidas.chromium, n, tipo, 'quadro');
    return {
      registros: n, resposta: tipo,
      'shell tarefa ms': +junta(medidas.shell, n, tipo, 'tarefa').toFixed(1),
      'shell quadro ms': +junta(medidas.shell, n, tipo, 'quadro').toFixed(1),
      'shell total ms': +s.toFixed(1),
      'chromium tarefa ms': +junta(medidas.chromium, n, tipo, 'tarefa').toFixed(1),
      'chromium quadro ms': +junta(medidas.chromium, n, tipo, 'quadro').toFixed(1),
      'chromium total ms': +c.toFixed(1),
      'shell / chromium': +(s / c).toFixed(2),
    };
  });
  console.log(`${new Date().toISOString()}, load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  console.table(linhas);
} finally {
  servidor.close();
  rmSync(pasta, { recursive: true, force: true });
}

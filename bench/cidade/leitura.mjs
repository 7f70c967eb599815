#!/usr/bin/env node
// One city's-day answer read in an idle page, in several ways side by side in
// one run: where the time of reading a large answer goes, apart from the
// panel's own work. Each way runs `voltas` times, interleaved; medians in ms
// from the answer's headers to its value.
//
//   transferir    the body's pieces read and dropped (the transfer alone)
//   gzip          the same body compressed on the wire (a plain server beside the stand-in)
//   pedacos       read piece by piece, each piece decoded, joined, JSON.parse (the panel's way)
//   texto         Response.text() then JSON.parse
//   json          Response.json()
//   json-vigiado  Response.json() over the body passed through a stream that sees each piece
//
//   node bench/cidade/leitura.mjs [atendimentos=50000] [voltas=5]
import os from 'node:os';
import { createServer } from 'node:http';
import { gzipSync } from 'node:zlib';
import { abrirNavegador } from '../../tests/web/support/navegador.mjs';
import { iniciarCloudsim } from '../../tests/web/support/cloudsim.mjs';

const ATENDIMENTOS = Number(process.argv[2] ?? 50000);
const VOLTAS = Number(process.argv[3] ?? 5);
const PEDIDO = { acao: 'LER_DADOS_PAINEL', slug: 'demo', tipo: 'ATENDIMENTOS' };

const nuvem = await iniciarCloudsim(['--paused', '--seed', '1', '--quiet']);
await nuvem.controle('POST', 'cidade', { slug: 'demo', atendimentos: ATENDIMENTOS, unidades: 1 });
const resposta = await fetch(`${nuvem.base}/sincronizar/api.php`, {
  method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(PEDIDO),
});
const plano = Buffer.from(await resposta.arrayBuffer());
const comprimido = gzipSync(plano);
// The same bytes compressed, from the page's own origin (the stand-in sends no compressed answers).
const servidor = createServer((req, res) => {
  if (req.url !== '/gz') {
    res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>leitura</title>');
    return;
  }
  res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Encoding': 'gzip' }).end(comprimido);
});
await new Promise((ok) => servidor.listen(0, '127.0.0.1', ok));
const navegador = await abrirNavegador();
const pagina = await (await navegador.newContext()).newPage();
await pagina.goto(`http://127.0.0.1:${servidor.address().port}/`);

console.log(`# ${new Date().toISOString()} load ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}; `
  + `${ATENDIMENTOS} attendances, ${(plano.length / 2 ** 20).toFixed(1)} MiB (${(comprimido.length / 2 ** 20).toFixed(1)} MiB compressed), ${VOLTAS} rounds`);
const tempos = await pagina.evaluate(async ({ api, pedido, voltas }) => {
  const corpo = JSON.stringify(pedido);
  const pedir = () => fetch(api, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: corpo });
  const esgotar = async (r) => {
    const leitor = r.body.getReader();
    for (;;) if ((await leitor.read()).done) return null;
  };
  const formas = {
    transferir: [pedir, esgotar],
    gzip: [() => fetch('/gz'), esgotar],
    pedacos: [pedir, async (r) => {
      const leitor = r.body.getReader();
      const decodificador = new TextDecoder();
      const partes = [];
      for (;;) {
        const { done, value } = await leitor.read();
        if (done) break;
        partes.push(decodificador.decode(value, { stream: true }));
      }
      partes.push(decodificador.decode());
      return JSON.parse(partes.join(''));
    }],
    texto: [pedir, async (r) => JSON.parse(await r.text())],
    json: [pedir, (r) => r.json()],
    'json-vigiado': [pedir, (r) => new Response(r.body.pipeThrough(new TransformStream())).json()],
  };
  const out = {};
  for (let v = 0; v < voltas; v++) {
    for (const [nome, [fazer, ler]] of Object.entries(formas)) {
      const r = await fazer();
      const t0 = performance.now();
      await ler(r);
      (out[nome] ??= []).push(performance.now() - t0);
    }
  }
  return out;
}, { api: `${nuvem.base}/sincronizar/api.php`, pedido: PEDIDO, voltas: VOLTAS });
const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const base = mediana(tempos.pedacos);
console.log('| way | median ms | min–max ms | ÷ the panel\'s way |');
console.log('|---|---|---|---|');
for (const [nome, v] of Object.entries(tempos)) {
  console.log(`| ${nome} | ${mediana(v).toFixed(0)} | ${Math.min(...v).toFixed(0)}–${Math.max(...v).toFixed(0)} | ${(mediana(v) / base).toFixed(2)} |`);
}
console.log(`# end load ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}`);
await navegador.close();
servidor.close();
await nuvem.close();

// What the tests of hostile framed and video pages share: the pages' server
// (servidor-paginas.mjs, a process of its own), the demo scenario with the
// reception panel showing a page, and waits on the test's own conditions.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { RAIZ, esperarAte } from './shell.mjs';

/** The panel the tests show their pages in. */
export const PAINEL = 'recepcao-centro';

/**
 * Starts the pages' server and gathers its events (see servidor-paginas.mjs).
 * The first `cortes` requests for a page get their connection cut, the next
 * `presos` are never answered.
 */
export async function servidorDePaginas({ cortes = 0, presos = 0 } = {}) {
  const proc = spawn(process.execPath, [join(dirname(fileURLToPath(import.meta.url)), 'servidor-paginas.mjs'),
    '--cortes', String(cortes), '--presos', String(presos)], { stdio: ['pipe', 'pipe', 'inherit'] });
  const eventos = [];
  const linhas = createInterface({ input: proc.stdout });
  const porta = await new Promise((ok, falha) => {
    proc.once('exit', (code) => falha(new Error(`the page server ended (${code})`)));
    linhas.on('line', (linha) => {
      const m = /^porta (\d+)$/.exec(linha);
      if (m) ok(Number(m[1]));
      else eventos.push(JSON.parse(linha));
    });
  });
  return {
    porta,
    eventos,
    /** The server's address for a page of paginas/ with its query. */
    endereco: (pagina, query = {}) => `http://127.0.0.1:${porta}/${pagina}?${new URLSearchParams(query)}`,
    /** How many reports `o` came from pages whose query holds `de` (e.g. {modo: 'laco'}). */
    avisos: (o, de = {}) => eventos.filter((e) => e.o === o && Object.entries(de).every(([k, v]) => e[k] === v)).length,
    // Closing its input ends the server, also when this process dies.
    close: () => proc.stdin.end(),
  };
}

/**
 * The demo scenario with the reception panel's members replaced, and the
 * tenant's attendances too when `atendimentos` is given (an empty list keeps
 * calls from covering the video before the test stages one).
 */
export function cenarioDoPainel(membros, { atendimentos } = {}) {
  const c = JSON.parse(readFileSync(join(RAIZ, 'cloudsim/scenarios/default.json'), 'utf8'));
  const demo = c.clientes.find((t) => t.slug === 'demo');
  if (atendimentos) demo.atendimentos = atendimentos;
  Object.assign(demo.paineis.find((p) => p.url_slug === PAINEL), membros);
  return c;
}

/** Waits until `condicao()` (sync or async) holds, checking twice a second; fails after `limiteMs`. */
export async function esperarQue(condicao, oQue, limiteMs = 240000) {
  if (!(await esperarAte(condicao, { limiteMs, intervaloMs: 500 }))) assert.fail(`never happened: ${oQue}`);
}

/** Resident memory of a process in MiB (0 once it has ended). */
export function memoriaMiB(pid) {
  try {
    return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
  } catch {
    return 0;
  }
}

// Starts the cloud stand-in on a free loopback port and drives its control
// interface. The binary comes from QUORVO_CLOUDSIM, else the usual build folder.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const RAIZ = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

export function binarioCloudsim() {
  const candidatos = [process.env.QUORVO_CLOUDSIM, resolve(RAIZ, 'build/cloudsim/quorvo-cloudsim')].filter(Boolean);
  const achado = candidatos.find((c) => existsSync(c));
  if (!achado) throw new Error(`quorvo-cloudsim not found (tried ${candidatos.join(', ')}); build it or set QUORVO_CLOUDSIM`);
  return achado;
}

/**
 * @param {string[]} [args] extra arguments (default: paused simulation, seed 1)
 * @returns {Promise<{base: string, controle: (metodo: string, caminho: string, corpo?: unknown) => Promise<any>, close: () => Promise<void>}>}
 */
export async function iniciarCloudsim(args = ['--paused', '--seed', '1']) {
  const proc = spawn(binarioCloudsim(), ['--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let saida = '';
  const porta = await new Promise((ok, falha) => {
    const limite = setTimeout(() => falha(new Error(`cloudsim did not start:\n${saida}`)), 15000);
    proc.stdout.on('data', (b) => {
      saida += b;
      const m = /QUORVO_CLOUDSIM_PORT=(\d+)/.exec(saida);
      if (m) {
        clearTimeout(limite);
        ok(Number(m[1]));
      }
    });
    proc.stderr.on('data', (b) => { saida += b; });
    proc.on('exit', (code) => falha(new Error(`cloudsim exited (${code}):\n${saida}`)));
  });
  const base = `http://127.0.0.1:${porta}`;
  // The control interface answers only requests that carry its header (and,
  // with a body, the JSON content type): a web page cannot send those.
  const controle = async (metodo, caminho, corpo) => {
    const r = await fetch(`${base}/_control/${caminho}`, {
      method: metodo,
      headers: {
        'X-Quorvo-Control': '1',
        ...(corpo === undefined ? {} : { 'Content-Type': 'application/json' }),
      },
      body: corpo === undefined ? undefined : JSON.stringify(corpo),
    });
    return r.json();
  };
  return {
    base,
    controle,
    close: () => new Promise((ok) => {
      if (proc.exitCode !== null) return ok();
      proc.on('exit', () => ok());
      proc.kill('SIGTERM');
    }),
  };
}

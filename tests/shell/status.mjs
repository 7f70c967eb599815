// `quorvo --status` and the TV's preset settings file, for the end-to-end tests.
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as esperar } from 'node:timers/promises';
import { BIN } from './shell.mjs';

/**
 * Runs `quorvo --status` on a data folder: {codigo, saida, erro, json} (json
 * when asked for and parsable).
 */
export function status(dados, { json = true, env = {} } = {}) {
  const args = ['--status', '--data-dir', dados, ...(json ? ['--json'] : [])];
  const r = spawnSync(BIN, args, { encoding: 'utf8', env: { ...process.env, ...env }, timeout: 120000 });
  let valor = null;
  if (json) {
    try {
      valor = JSON.parse(r.stdout);
    } catch {
      valor = null;
    }
  }
  return { codigo: r.status, saida: r.stdout, erro: r.stderr, json: valor };
}

/** Asks `--status` until `condicao(resultado)` holds; returns that result. */
export async function esperarStatus(dados, condicao, { limiteMs = 240000, ...opcoes } = {}) {
  const fim = Date.now() + limiteMs;
  let ultimo;
  while (Date.now() < fim) {
    ultimo = status(dados, opcoes);
    if (condicao(ultimo)) return ultimo;
    await esperar(250);
  }
  throw new Error(`--status never met the condition; last:\n${JSON.stringify(ultimo, null, 2)}`);
}

/** Writes a preset settings file (group [painel]) and gives its path. */
export function arquivoDePreset(pasta, linhas, nome = 'quorvo.conf') {
  mkdirSync(pasta, { recursive: true });
  const caminho = join(pasta, nome);
  writeFileSync(caminho, `${linhas.join('\n')}\n`);
  return caminho;
}

#!/usr/bin/env node
// A strip of frames of the current call's pulsing dot over half a cycle
// (0 to 750 ms, from rest to its peak): the top row drawn at the engine's
// full rate (the specified key frames and ease-in-out), the bottom row as the
// panel draws it (held samples at the capped rate, tools/quadros.mjs), at the
// same instants, every 1/30 s. Drawn by Chromium, twice enlarged.
//   node bench/shell/quadros.mjs OUT.png [fps]
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { ANIMACOES, QUADROS_POR_SEGUNDO, regra } from '../../tools/quadros.mjs';

const [saida, fpsArg] = process.argv.slice(2);
if (!saida) {
  console.error('usage: quadros.mjs OUT.png [fps]');
  process.exit(2);
}
const fps = fpsArg ? Number(fpsArg) : QUADROS_POR_SEGUNDO;
const pulso = ANIMACOES.find((a) => a.nome === 'pulse-red');
const continuo = `@keyframes pulse-full {
  0%, 100% { opacity: 1; transform: scale(1); }
  50% { opacity: 0.6; transform: scale(1.3); }
}`;
const html = `<!doctype html><style>
  body { margin: 0; background: #1565c0; }
  .cela { width: 40px; height: 40px; display: inline-flex; align-items: center; justify-content: center; }
  .pulse-dot { width: 14px; height: 14px; border-radius: 50%; background: #ff5252; box-shadow: 0 0 20px #ff5252; }
  #cheio { animation: pulse-full 1.5s ease-in-out infinite paused; }
  #passos { animation: pulse-red 1.5s ease-in-out infinite paused; }
  ${continuo}
  ${regra(pulso, fps)}
</style><div class="cela"><div id="cheio" class="pulse-dot"></div></div><div class="cela"><div id="passos" class="pulse-dot"></div></div>`;

const pasta = mkdtempSync(join(tmpdir(), 'quadros-'));
const navegador = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'],
});
try {
  const pagina = await navegador.newPage({ viewport: { width: 80, height: 40 }, deviceScaleFactor: 2 });
  await pagina.setContent(html);
  const instantes = Array.from({ length: 23 }, (_, i) => Math.round((i * 1000) / 30));
  const linhas = { cheio: [], passos: [] };
  for (const ms of instantes) {
    await pagina.evaluate((ms) => {
      for (const a of document.getAnimations()) a.currentTime = ms;
    }, ms);
    for (const [id, x] of [['cheio', 0], ['passos', 40]]) {
      const arquivo = join(pasta, `${id}-${String(ms).padStart(4, '0')}.png`);
      await pagina.screenshot({ path: arquivo, clip: { x, y: 0, width: 40, height: 40 } });
      linhas[id].push(arquivo);
    }
  }
  const cheio = join(pasta, 'cheio.png');
  const passos = join(pasta, 'passos.png');
  execFileSync('convert', [...linhas.cheio, '+append', cheio]);
  execFileSync('convert', [...linhas.passos, '+append', passos]);
  execFileSync('convert', [cheio, passos, '-append', saida]);
  console.log(`${saida}: ${instantes.length} instants, 0 to ${instantes.at(-1)} ms; top full rate, bottom ${fps} fps`);
} finally {
  await navegador.close();
  rmSync(pasta, { recursive: true, force: true });
}

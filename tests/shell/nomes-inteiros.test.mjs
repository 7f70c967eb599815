// Slanted lines drawn whole, as the shell draws them: the call overlay's
// professional line (.cf-prof) and the current call's (.profissional) keep
// the overhang of their last italic glyph inside the clip, and a long name
// still ends in an ellipsis inside its box. Checked by the screen's pixels:
// each line beside the same line drawn with room around it. Set QUORVO_CAPTURAS to a
// folder to keep the screen as a PNG file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync } from 'node:fs';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal, RAIZ } from './shell.mjs';
import { esperarTela, gravarPng } from './tela.mjs';

const motivo = semAmbiente();
const MARCA = 0xff00ff;
// Where the page puts things (see paginas/italico.html), in page pixels.
const ESQUERDA = 100;
const ESTREITA = 600;
const FAIXA = 70;

const tinta = (cor) => Math.max((cor >> 16) & 255, (cor >> 8) & 255, cor & 255) > 40;

/** The page's origin on the screen: the magenta mark drawn at (10, 10). */
function origem(tela) {
  for (let y = 0; y < tela.altura; y += 2) {
    for (let x = 0; x < tela.largura; x += 2) {
      if (tela.cor(x, y) !== MARCA) continue;
      let [x0, y0] = [x, y];
      while (x0 > 0 && tela.cor(x0 - 1, y0) === MARCA) x0--;
      while (y0 > 0 && tela.cor(x0, y0 - 1) === MARCA) y0--;
      return { x: x0 - 10, y: y0 - 10 };
    }
  }
  return null;
}

/** The columns with ink in the band at page `topo`, as runs [x0, x1, height of ink]. */
function colunas(tela, o, topo) {
  const runs = [];
  for (let x = o.x + ESQUERDA - 40; x < Math.min(tela.largura, o.x + ESQUERDA + 1500); x++) {
    let [cima, baixo] = [Infinity, -1];
    for (let y = o.y + topo; y < o.y + topo + FAIXA; y++) {
      if (tinta(tela.cor(x, y))) {
        cima = Math.min(cima, y);
        baixo = Math.max(baixo, y);
      }
    }
    if (baixo < 0) continue;
    const ultimo = runs.at(-1);
    if (ultimo && ultimo.x1 === x - 1) {
      ultimo.x1 = x;
      ultimo.cima = Math.min(ultimo.cima, cima);
      ultimo.baixo = Math.max(ultimo.baixo, baixo);
    } else {
      runs.push({ x0: x, x1: x, cima, baixo });
    }
  }
  return runs;
}

test('italic professional lines keep their last glyph; a long one ends in an ellipsis in its box',
  { skip: motivo ?? false }, async () => {
    const dados = pastaTemporaria();
    const docs = pastaTemporaria('quorvo-docs-');
    execFileSync(process.execPath, [join(RAIZ, 'tools/docset.mjs'), 'copy', docs.dir]);
    cpSync(join(RAIZ, 'tests/shell/paginas/italico.html'), join(docs.dir, 'index.html'));
    const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir]);
    try {
      await janelaPrincipal(shell.proc.pid);
      await shell.esperarConsole(/^e2e-italico pronto$/);
      let ultima = null;
      const tela = await esperarTela((t) => {
        ultima = t;
        const o = origem(t);
        return o !== null && colunas(t, o, 590).length > 20;
      }, { oQue: 'the test page with its eight lines' }).catch((e) => {
        if (ultima && process.env.QUORVO_CAPTURAS) gravarPng(ultima, join(process.env.QUORVO_CAPTURAS, 'nomes-inteiros.png'));
        throw e;
      });
      if (process.env.QUORVO_CAPTURAS) gravarPng(tela, join(process.env.QUORVO_CAPTURAS, 'nomes-inteiros.png'));
      const o = origem(tela);
      for (const [nome, curta, longa] of [['.cf-prof', 100, 240], ['.profissional', 380, 520]]) {
        // The demo's name: its ink ends where the reference line's ends.
        const desenhada = colunas(tela, o, curta).at(-1);
        const inteira = colunas(tela, o, curta + FAIXA).at(-1);
        assert.ok(desenhada && inteira, `${nome}: no text drawn`);
        // (a pixel apart at most: the two lines may sit a fraction of a pixel apart)
        assert.ok(desenhada.x1 >= inteira.x1 - 1,
          `${nome} "Enf. Juliana Araújo": the ink ends at x=${desenhada.x1 - o.x}, the reference at x=${inteira.x1 - o.x}`);

        // A long name: cut inside its box (the unclipped one runs far past
        // it), and ending in the ellipsis's dots: the last two marks short
        // next to the line's letters (a slanted letter may lean over the
        // first dot).
        const cortada = colunas(tela, o, longa);
        const solta = colunas(tela, o, longa + FAIXA).at(-1);
        const fimDaCaixa = o.x + ESQUERDA + ESTREITA;
        const altura = Math.max(...cortada.map((r) => r.baixo - r.cima + 1));
        assert.ok(solta.x1 > fimDaCaixa + 100, `${nome}: the long name is long enough to be cut`);
        assert.ok(cortada.at(-1).x1 <= fimDaCaixa + 12,
          `${nome}: the long name's ink ends at x=${cortada.at(-1).x1 - o.x}, its box at ${ESQUERDA + ESTREITA}`);
        assert.ok(cortada.at(-1).x1 > fimDaCaixa - 40, `${nome}: the long name fills its box`);
        for (const ponto of cortada.slice(-2)) {
          const h = ponto.baixo - ponto.cima + 1;
          assert.ok(h * 2 < altura && ponto.x1 - ponto.x0 < altura / 2,
            `${nome}: the long name ends in an ellipsis (marks ${JSON.stringify(cortada.slice(-4).map((r) => [r.x0 - o.x, r.x1 - o.x, r.baixo - r.cima + 1]))})`);
        }
      }
    } finally {
      assert.equal((await shell.encerrar()).code, 0, shell.erros.join('\n'));
      docs.limpar();
      dados.limpar();
    }
  });

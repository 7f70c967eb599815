// The screen as the operator sees it: a capture of the X screen, waiting for
// what it shows, the solid boxes (fields, lists, buttons) drawn on it, and
// the contrast of the text inside a box.
import { execFileSync } from 'node:child_process';
import { setTimeout as esperar } from 'node:timers/promises';

/**
 * The whole screen, from an xwd dump (24 or 32 bits per pixel, least
 * significant byte first, as Xvfb and Xorg write them here), of `display`
 * (default: the session's).
 * @returns {{largura: number, altura: number, cor: (x: number, y: number) => number, xwd: Buffer}}
 *   colours as 0xRRGGBB
 */
export function capturarTela({ display } = {}) {
  const env = display ? { ...process.env, DISPLAY: display } : process.env;
  const xwd = execFileSync('xwd', ['-root', '-silent'], { maxBuffer: 256 * 1024 * 1024, env });
  const u32 = (i) => xwd.readUInt32BE(i * 4);
  const [tamCabecalho, largura, altura, bitsPorPixel, bytesPorLinha, nCores] = [u32(0), u32(4), u32(5), u32(11), u32(12), u32(19)];
  if (bitsPorPixel !== 32 && bitsPorPixel !== 24) throw new Error(`xwd gave ${bitsPorPixel} bits per pixel`);
  const inicio = tamCabecalho + nCores * 12;
  const passo = bitsPorPixel / 8;
  return { largura, altura, xwd, cor: (x, y) => xwd.readUIntLE(inicio + y * bytesPorLinha + x * passo, 3) };
}

/** Writes a capture as a PNG file (ImageMagick). */
export function gravarPng(tela, caminho) {
  execFileSync('convert', ['xwd:-', caminho], { input: tela.xwd });
}

/**
 * Captures the screen until `condicao` holds for a capture, and returns it.
 * @param {(tela: ReturnType<typeof capturarTela>) => boolean} condicao
 */
export async function esperarTela(condicao, { limiteMs = 60000, oQue = 'the expected screen', display } = {}) {
  const fim = Date.now() + limiteMs;
  for (;;) {
    const tela = capturarTela({ display });
    if (condicao(tela)) return tela;
    if (Date.now() > fim) throw new Error(`${oQue} did not show within ${limiteMs} ms`);
    await esperar(200);
  }
}

const canal = (c) => {
  const v = c / 255;
  return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
};
/** Relative luminance of a 0xRRGGBB colour. */
export function luminancia(cor) {
  return 0.2126 * canal((cor >> 16) & 255) + 0.7152 * canal((cor >> 8) & 255) + 0.0722 * canal(cor & 255);
}
/** Contrast ratio of two colours, 1 to 21. */
export function contraste(a, b) {
  const [la, lb] = [luminancia(a), luminancia(b)].sort((p, q) => q - p);
  return (la + 0.05) / (lb + 0.05);
}

/**
 * The solid boxes of the screen, top to bottom: a box starts at a row with a
 * run of one colour at least `larguraMin` wide and goes on down while at least
 * a third of its width keeps that colour (rows of text inside a field do).
 * Dark boxes (no channel above 40: the panel dimmed behind the overlay) are
 * left out. Gradients and translucent tints never make long runs.
 * @returns {{cor: number, x0: number, x1: number, y0: number, y1: number}[]} inclusive bounds
 */
export function caixasSolidas(tela, { larguraMin = 200, alturaMin = 24 } = {}) {
  const caixas = [];
  const coberta = (x0, x1, y) => caixas.some((c) => y >= c.y0 && y <= c.y1 && x0 <= c.x1 && x1 >= c.x0);
  for (let y = 0; y < tela.altura; y++) {
    let ini = 0;
    for (let x = 1; x <= tela.largura; x++) {
      if (x < tela.largura && tela.cor(x, y) === tela.cor(ini, y)) continue;
      const cor = tela.cor(ini, y);
      const [x0, x1] = [ini, x - 1];
      ini = x;
      if (x1 - x0 + 1 < larguraMin || coberta(x0, x1, y)) continue;
      if (Math.max((cor >> 16) & 255, (cor >> 8) & 255, cor & 255) <= 40) continue;
      let y1 = y;
      while (y1 + 1 < tela.altura) {
        let iguais = 0;
        for (let xx = x0; xx <= x1; xx++) if (tela.cor(xx, y1 + 1) === cor) iguais++;
        if (iguais * 3 < x1 - x0 + 1) break;
        y1++;
      }
      if (y1 - y + 1 < alturaMin) continue;
      // Rounded corners make the first row shorter: the box spans the widest row.
      let [bx0, bx1] = [x0, x1];
      for (let yy = y; yy <= y1; yy++) {
        while (bx0 > 0 && tela.cor(bx0 - 1, yy) === cor) bx0--;
        while (bx1 + 1 < tela.largura && tela.cor(bx1 + 1, yy) === cor) bx1++;
      }
      caixas.push({ cor, x0: bx0, x1: bx1, y0: y, y1 });
    }
  }
  return caixas.sort((a, b) => a.y0 - b.y0 || a.x0 - b.x0);
}

/**
 * The text of a box against its field: the pixel that stands out most from
 * the field's colour (leaving out the right end, where a list draws its
 * arrow), and how many pixels stand out at all.
 * @returns {{texto: number, razao: number, pixelsDeTexto: number}}
 */
export function contrasteDoTexto(tela, caixa, { margemDireita = 48 } = {}) {
  let melhor = { texto: caixa.cor, razao: 1 };
  let pixelsDeTexto = 0;
  for (let y = caixa.y0; y <= caixa.y1; y++) {
    for (let x = caixa.x0 + 4; x <= caixa.x1 - margemDireita; x++) {
      const c = tela.cor(x, y);
      const r = contraste(c, caixa.cor);
      if (r >= 3) pixelsDeTexto++;
      if (r > melhor.razao) melhor = { texto: c, razao: r };
    }
  }
  return { ...melhor, pixelsDeTexto };
}

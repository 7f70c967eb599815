// The rectangle the shell's video view takes: the region's box, none while
// the region is hidden or covered, and never over the settings button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { areaDoVideo, mesmaArea } from '../../panel/lib/video-nativo.js';

const caixa = (left, top, right, bottom) => ({ left, top, right, bottom });
const OCULTA = { x: 0, y: 0, largura: 0, altura: 0, visivel: false };

test('the view takes the region, minus the strip a button needs, or nothing', () => {
  const regiao = caixa(640, 100, 1280, 460);
  // [case, region, what is above, expected]
  const casos = [
    ['plain region', regiao, {}, { x: 640, y: 100, largura: 640, altura: 360, visivel: true }],
    ['fractional pixels kept', caixa(10.5, 20.25, 330.5, 200.25), {}, { x: 10.5, y: 20.25, largura: 320, altura: 180, visivel: true }],
    ['region not displayed', null, {}, OCULTA],
    ['region of zero size', caixa(0, 0, 0, 300), {}, OCULTA],
    ['call overlay or settings over it', regiao, { coberta: true }, OCULTA],
    ['button elsewhere', regiao, { botoes: [caixa(1214, 654, 1262, 702)] }, { x: 640, y: 100, largura: 640, altura: 360, visivel: true }],
    // The strip that keeps more of the region goes: below a button near the bottom, beside one near the middle.
    ['button at the bottom corner', regiao, { botoes: [caixa(1214, 430, 1262, 478)] }, { x: 640, y: 100, largura: 640, altura: 330, visivel: true }],
    ['button beside the middle', regiao, { botoes: [caixa(1214, 300, 1262, 348)] }, { x: 640, y: 100, largura: 574, altura: 360, visivel: true }],
    ['button as large as the region', caixa(0, 0, 40, 40), { botoes: [caixa(0, 0, 40, 40)] }, OCULTA],
    ['a button that is not displayed', regiao, { botoes: [null] }, { x: 640, y: 100, largura: 640, altura: 360, visivel: true }],
  ];
  for (const [caso, r, acima, esperado] of casos) assert.deepEqual(areaDoVideo(r, acima), esperado, caso);
});

test('only a changed area is worth telling the shell', () => {
  const a = areaDoVideo(caixa(0, 0, 100, 50));
  assert.equal(mesmaArea(a, { ...a }), true);
  assert.equal(mesmaArea(a, { ...a, x: 1 }), false);
  assert.equal(mesmaArea(a, { ...a, visivel: false }), false);
  assert.equal(mesmaArea(a, null), false);
});

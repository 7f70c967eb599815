// The grid arrangement of every template for every combination of optional
// regions, in both orientations, and the template catalogue's id check.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  TEMPLATES_DISPONIVEIS, TEMPLATE_IDS, templateValido, templateEfetivo,
  computarGridLayout, visibilidadeDoPainel, areasDoArranjo,
} from '../../panel/lib/grid.js';

const H = 'var(--header-h)';
const F = 'var(--footer-h)';

// Landscape body per template: [queue, video] → [cols, body row sizes, body area rows]
// ('*' matches either value of a flag the template ignores).
const PAISAGEM = {
  HORIZONTAL: [[true, '*', '42% 58%', ['1fr'], ['chamada fila']], [false, '*', '1fr', ['1fr'], ['chamada']]],
  CLASSICO: [[true, '*', '42% 58%', ['1fr'], ['chamada fila']], [false, '*', '1fr', ['1fr'], ['chamada']]],
  VERTICAL: [[true, '*', '1fr', ['auto', '1fr'], ['chamada', 'fila']], [false, '*', '1fr', ['auto'], ['chamada']]],
  COMPACTO: [[true, '*', '1fr', ['auto', '1fr'], ['chamada', 'fila']], [false, '*', '1fr', ['auto'], ['chamada']]],
  GRID: [
    [true, true, '1fr 1fr', ['1fr', '1fr'], ['chamada fila', 'video fila']],
    [true, false, '1fr 1fr', ['1fr'], ['chamada fila']],
    [false, true, '1fr', ['1fr', '1fr'], ['chamada', 'video']],
    [false, false, '1fr', ['1fr'], ['chamada']],
  ],
  FOCUS: [[true, '*', '1fr', ['1fr', '200px'], ['chamada', 'fila']], [false, '*', '1fr', ['1fr'], ['chamada']]],
  SPLIT: [
    [true, true, '50% 50%', ['1fr', '1fr'], ['chamada video', 'fila video']],
    [false, true, '50% 50%', ['1fr'], ['chamada video']],
    [true, false, '50% 50%', ['1fr'], ['chamada fila']],
    [false, false, '1fr', ['1fr'], ['chamada']],
  ],
  MODERNO: [[true, '*', '70% 30%', ['1fr'], ['chamada fila']], [false, '*', '1fr', ['1fr'], ['chamada']]],
  MINIMAL: [['*', '*', '1fr', ['1fr'], ['chamada']]],
  CARROSSEL: [[true, '*', '1fr', ['1fr', '160px'], ['chamada', 'fila']], [false, '*', '1fr', ['1fr'], ['chamada']]],
};
const EMPILHAM = new Set(['HORIZONTAL', 'CLASSICO', 'GRID', 'SPLIT', 'MODERNO']);

function esperado(id, { fila, video, historico }, orientacao) {
  let cols, tams, linhas;
  if (orientacao === 'portrait' && EMPILHAM.has(id)) {
    cols = '1fr';
    tams = ['auto', ...(fila ? ['1fr'] : []), ...(video ? ['auto'] : [])];
    linhas = ['chamada', ...(fila ? ['fila'] : []), ...(video ? ['video'] : [])];
  } else {
    const casa = (regra, v) => regra === '*' || regra === v;
    const linha = PAISAGEM[id].find(([q, v]) => casa(q, fila) && casa(v, video));
    [, , cols, tams, linhas] = linha;
  }
  const largura = cols.split(' ').length;
  const todas = (area) => Array(largura).fill(area).join(' ');
  const comHist = historico && id !== 'CARROSSEL';
  return {
    cols,
    rows: [H, ...tams, ...(comHist ? [F] : [])].join(' '),
    areas: [todas('header'), ...linhas, ...(comHist ? [todas('historico')] : [])].map((l) => `"${l}"`).join(' '),
  };
}

test('every template, every set of optional regions, both orientations', () => {
  let casos = 0;
  for (const id of TEMPLATE_IDS) {
    for (const orientacao of ['landscape', 'portrait']) {
      for (let bits = 0; bits < 8; bits++) {
        const S = { fila: !!(bits & 1), video: !!(bits & 2), historico: !!(bits & 4) };
        assert.deepEqual(computarGridLayout(id, S, orientacao), esperado(id, S, orientacao),
          `${id} ${orientacao} ${JSON.stringify(S)}`);
        casos++;
      }
    }
  }
  assert.equal(casos, 160);
});

test('worked examples, written out in full', () => {
  const casos = [
    ['HORIZONTAL', { fila: true, historico: true, video: false }, 'landscape',
      { cols: '42% 58%', rows: `${H} 1fr ${F}`, areas: '"header header" "chamada fila" "historico historico"' }],
    ['HORIZONTAL', { fila: true, historico: true, video: false }, 'portrait',
      { cols: '1fr', rows: `${H} auto 1fr ${F}`, areas: '"header" "chamada" "fila" "historico"' }],
    ['HORIZONTAL', { fila: true, historico: true, video: true }, 'landscape',
      { cols: '42% 58%', rows: `${H} 1fr ${F}`, areas: '"header header" "chamada fila" "historico historico"' }],
    ['HORIZONTAL', { fila: true, historico: true, video: true }, 'portrait',
      { cols: '1fr', rows: `${H} auto 1fr auto ${F}`, areas: '"header" "chamada" "fila" "video" "historico"' }],
    ['GRID', { fila: false, historico: false, video: true }, 'landscape',
      { cols: '1fr', rows: `${H} 1fr 1fr`, areas: '"header" "chamada" "video"' }],
    ['SPLIT', { fila: true, historico: true, video: false }, 'landscape',
      { cols: '50% 50%', rows: `${H} 1fr ${F}`, areas: '"header header" "chamada fila" "historico historico"' }],
    ['CARROSSEL', { fila: true, historico: true, video: false }, 'landscape',
      { cols: '1fr', rows: `${H} 1fr 160px`, areas: '"header" "chamada" "fila"' }],
    ['MINIMAL', { fila: true, historico: false, video: true }, 'portrait',
      { cols: '1fr', rows: `${H} 1fr`, areas: '"header" "chamada"' }],
    ['NAO-EXISTE', { fila: true, historico: true, video: true }, 'landscape',
      { cols: '1fr', rows: `${H} 1fr ${F}`, areas: '"header" "chamada" "historico"' }],
  ];
  for (const [id, S, o, g] of casos) assert.deepEqual(computarGridLayout(id, S, o), g, `${id} ${o}`);
});

test('templates without two columns give the same grid in both orientations', () => {
  for (const id of ['VERTICAL', 'FOCUS', 'COMPACTO', 'MINIMAL', 'CARROSSEL']) {
    for (let bits = 0; bits < 8; bits++) {
      const S = { fila: !!(bits & 1), video: !!(bits & 2), historico: !!(bits & 4) };
      assert.deepEqual(computarGridLayout(id, S, 'portrait'), computarGridLayout(id, S, 'landscape'), id);
    }
  }
});

test('the queue never has an area in MINIMAL, the history never in CARROSSEL', () => {
  const S = { fila: true, historico: true, video: true };
  for (const o of ['landscape', 'portrait']) {
    assert.ok(!areasDoArranjo(computarGridLayout('MINIMAL', S, o)).has('fila'));
    assert.ok(!areasDoArranjo(computarGridLayout('CARROSSEL', S, o)).has('historico'));
  }
});

test('a lower-case id is the same template; no orientation means landscape here', () => {
  const S = { fila: true, historico: true, video: false };
  assert.deepEqual(computarGridLayout('moderno', S, 'landscape'), computarGridLayout('MODERNO', S, 'landscape'));
  assert.deepEqual(computarGridLayout('HORIZONTAL', S), computarGridLayout('HORIZONTAL', S, 'landscape'));
});

test('templateValido', () => {
  const casos = [
    ['HORIZONTAL', true], ['minimal', true], ['Classico', true], ['CARROSSEL', true],
    ['', false], [null, false], [undefined, false], ['HORIZONTAL ', false], ['CLÁSSICO', false],
    ['OUTRO', false], [0, false],
  ];
  for (const [id, ok] of casos) assert.equal(templateValido(id), ok, String(id));
});

test('the catalogue: ten entries, in order, each with a label and a description', () => {
  assert.deepEqual(TEMPLATE_IDS, ['HORIZONTAL', 'VERTICAL', 'GRID', 'FOCUS', 'SPLIT', 'MODERNO', 'COMPACTO', 'MINIMAL', 'CLASSICO', 'CARROSSEL']);
  assert.equal(TEMPLATES_DISPONIVEIS[2].nome, 'Grade 2×2');
  assert.equal(TEMPLATES_DISPONIVEIS[0].descricao, 'Chamada à esquerda, fila à direita, histórico embaixo.');
  for (const t of TEMPLATES_DISPONIVEIS) assert.ok(t.nome && t.descricao, t.id);
});

test('the catalogue is the list the shell and the policy template read', () => {
  const lista = JSON.parse(readFileSync(new URL('../../panel/plataforma/contrato-preset.json', import.meta.url), 'utf8'));
  assert.deepEqual(TEMPLATE_IDS, lista.modelos);
  for (const id of lista.modelos) assert.ok(templateValido(id.toLowerCase()), id);
});

test('effective template: a valid override, else a valid layout, else HORIZONTAL', () => {
  const casos = [
    ['minimal', 'GRID', 'MINIMAL'],
    ['XYZ', 'grid', 'GRID'],
    ['XYZ', 'ABC', 'HORIZONTAL'],
    ['', 'SPLIT', 'SPLIT'],
    [null, null, 'HORIZONTAL'],
    [undefined, 'carrossel', 'CARROSSEL'],
  ];
  for (const [o, l, e] of casos) assert.equal(templateEfetivo(o, l), e, `${o}/${l}`);
});

test('visibility flags read their members as numbers; the video needs an address', () => {
  const casos = [
    [{ mostrar_fila: 1, mostrar_historico: '1', mostrar_video: 1, video_url: 'x' }, { fila: true, historico: true, video: true }],
    [{ mostrar_fila: '0', mostrar_historico: 'sim', mostrar_video: 1, video_url: '' }, { fila: false, historico: false, video: false }],
    [{ mostrar_fila: true, mostrar_historico: null, mostrar_video: '2', video_url: null }, { fila: true, historico: false, video: false }],
    [{}, { fila: false, historico: false, video: false }],
  ];
  for (const [p, S] of casos) assert.deepEqual(visibilidadeDoPainel(p), S, JSON.stringify(p));
});

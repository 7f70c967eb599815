/* global PAINEL */
// renderAppStyles: the attributes and colours of #app, the generated grid rule,
// the server's style sheet and which regions the template in force displays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { aplicarLayout, estilos } from './support/layout.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb({ preparar: montar });
let paisagem, retrato;

/** The file's own set-up, once the fixture is up. */
async function montar() {
  paisagem = (await suite.abrir({ viewport: { width: 1920, height: 1080 } })).pagina;
  retrato = (await suite.abrir({ viewport: { width: 1080, height: 1920 } })).pagina;
}

const atributos = (pagina) => pagina.evaluate(() => {
  const app = document.getElementById('app');
  return Object.fromEntries(['data-layout', 'data-fonte', 'data-show-fila', 'data-show-historico', 'data-show-video']
    .map((a) => [a, app.getAttribute(a)]));
});

const regraGerada = (pagina) => pagina.evaluate(() => {
  const regras = [...document.getElementById('painel-grid-dyn').sheet.cssRules];
  return regras.map((r) => ({
    seletor: r.selectorText,
    cols: r.style.getPropertyValue('grid-template-columns'),
    rows: r.style.getPropertyValue('grid-template-rows'),
    areas: r.style.getPropertyValue('grid-template-areas'),
  }));
});

test('the generated rule: selector with the four attributes, the arrangement as declarations', async () => {
  await aplicarLayout(paisagem, { layout: 'HORIZONTAL', mostrar_fila: 1, mostrar_historico: 1, mostrar_video: 0 }, { templateOverride: null });
  assert.deepEqual(await regraGerada(paisagem), [{
    seletor: '#app[data-layout="HORIZONTAL"][data-show-fila="1"][data-show-historico="1"][data-show-video="0"]',
    cols: '42% 58%',
    rows: 'var(--header-h) 1fr var(--footer-h)',
    areas: '"header header" "chamada fila" "historico historico"',
  }]);
  assert.deepEqual(await atributos(paisagem), {
    'data-layout': 'HORIZONTAL', 'data-fonte': 'medium', 'data-show-fila': '1', 'data-show-historico': '1', 'data-show-video': '0',
  });
  // the grid in force is the generated one
  const app = await estilos(paisagem, '#app', ['display', 'grid-template-areas', 'grid-template-columns']);
  assert.equal(app.display, 'grid');
  assert.equal(app['grid-template-areas'], '"header header" "chamada fila" "historico historico"');
  const colunas = app['grid-template-columns'].split(' ').map(parseFloat);
  assert.ok(Math.abs(colunas[0] - 0.42 * 1920) < 1 && Math.abs(colunas[1] - 0.58 * 1920) < 1, app['grid-template-columns']);
});

test('portrait stacks the two-column templates, video row included', async () => {
  await aplicarLayout(retrato, { layout: 'HORIZONTAL', mostrar_video: 1, video_url: 'https://exemplo.invalid/v.mp4', video_tipo: 'MP4' });
  const [r] = await regraGerada(retrato);
  assert.equal(r.seletor, '#app[data-layout="HORIZONTAL"][data-show-fila="1"][data-show-historico="1"][data-show-video="1"]');
  assert.equal(r.areas, '"header" "chamada" "fila" "video" "historico"');
  assert.equal(r.rows, 'var(--header-h) auto 1fr auto var(--footer-h)');
});

test('one grid element and one custom element, in that order after the style sheet, however many runs', async () => {
  for (let i = 0; i < 25; i++) {
    await aplicarLayout(paisagem, {
      layout: ['GRID', 'SPLIT', 'MINIMAL'][i % 3], mostrar_fila: i % 2, css_custom: i % 4 ? `#painel-nome{letter-spacing:${i}px}` : null,
    });
  }
  const cabeca = await paisagem.evaluate(() => ({
    grid: document.querySelectorAll('#painel-grid-dyn').length,
    custom: document.querySelectorAll('#painel-css-custom').length,
    ordem: [...document.head.querySelectorAll('link[rel=stylesheet], style')]
      .map((e) => e.id || e.getAttribute('href')).filter((x) => ['styles.css', 'painel-grid-dyn', 'painel-css-custom'].includes(x)),
    regras: document.getElementById('painel-grid-dyn').sheet.cssRules.length,
  }));
  assert.deepEqual(cabeca, { grid: 1, custom: 1, ordem: ['styles.css', 'painel-grid-dyn', 'painel-css-custom'], regras: 1 });
});

test('effective template: a valid override wins over the layout; invalid ones are passed over', async () => {
  const casos = [
    ['minimal', 'GRID', 'MINIMAL'],
    ['SPLIT', 'CLASSICO', 'SPLIT'],
    ['NAO-EXISTE', 'classico', 'CLASSICO'],
    ['NAO-EXISTE', 'TAMBEM-NAO', 'HORIZONTAL'],
    ['', 'FOCUS', 'FOCUS'],
    [null, null, 'HORIZONTAL'],
  ];
  for (const [override, layout, efetivo] of casos) {
    await aplicarLayout(paisagem, { layout }, { templateOverride: override });
    const a = await atributos(paisagem);
    const [r] = await regraGerada(paisagem);
    assert.equal(a['data-layout'], efetivo, `${override}/${layout}`);
    assert.ok(r.seletor.startsWith(`#app[data-layout="${efetivo}"]`), r.seletor);
  }
  await aplicarLayout(paisagem, {}, { templateOverride: null });
});

test('colours: a value sets the property on #app, null keeps it, empty falls back to the root value', async () => {
  const cor = () => paisagem.evaluate(() => ({
    inline: document.getElementById('app').style.getPropertyValue('--primary'),
    fundo: getComputedStyle(document.querySelector('.painel-header')).backgroundColor,
  }));
  await aplicarLayout(paisagem, { cor_primaria: '#123456' });
  assert.deepEqual(await cor(), { inline: '#123456', fundo: 'rgb(18, 52, 86)' });
  await aplicarLayout(paisagem, { cor_primaria: null });
  assert.deepEqual(await cor(), { inline: '#123456', fundo: 'rgb(18, 52, 86)' });
  await aplicarLayout(paisagem, { cor_primaria: '' });
  assert.deepEqual(await cor(), { inline: '', fundo: 'rgb(13, 71, 161)' });

  // one accent colour drives the clock, the patient name, the queue underline and the history label
  await aplicarLayout(paisagem, { cor_secundaria: 'rgb(200, 10, 20)' });
  const acento = await paisagem.evaluate(() => [
    getComputedStyle(document.querySelector('.relogio')).color,
    getComputedStyle(document.querySelector('.paciente-nome')).color,
    getComputedStyle(document.querySelector('.lista-header')).borderBottomColor,
    getComputedStyle(document.querySelector('.history-label')).color,
  ]);
  assert.deepEqual(acento, Array(4).fill('rgb(200, 10, 20)'));
  await aplicarLayout(paisagem, { cor_secundaria: '' });
});

test('data-fonte follows tamanho_fonte and is removed when it is null', async () => {
  await aplicarLayout(paisagem, { tamanho_fonte: 'large' });
  assert.equal((await atributos(paisagem))['data-fonte'], 'large');
  await aplicarLayout(paisagem, { tamanho_fonte: null });
  assert.equal((await atributos(paisagem))['data-fonte'], null);
  // an unknown scale matches no rule: the document's default size
  await aplicarLayout(paisagem, { tamanho_fonte: 'enorme' });
  assert.equal((await atributos(paisagem))['data-fonte'], 'enorme');
  assert.equal((await estilos(paisagem, '#app', ['font-size']))['font-size'], '16px');
  await aplicarLayout(paisagem, {});
});

// With no stored settings the overlay opens for a first login; the server's sheet applies once it is closed.
const fecharOverlay = (pagina) => pagina.evaluate(() => { globalThis.__painel.mudarOverlay({ bloqueio: '' }); PAINEL.fecharConfig(); });

test('css_custom is applied as style-sheet text only, and emptied by null or empty', async () => {
  await fecharOverlay(paisagem);
  const texto = '#painel-nome { color: rgb(1, 2, 3); }\n/* </style><img id="injetado" src="x"> */';
  await aplicarLayout(paisagem, { css_custom: texto });
  const r = await paisagem.evaluate(() => ({
    texto: document.getElementById('painel-css-custom').textContent,
    filhos: document.getElementById('painel-css-custom').children.length,
    injetado: document.getElementById('injetado') !== null,
    cor: getComputedStyle(document.getElementById('painel-nome')).color,
  }));
  assert.deepEqual(r, { texto, filhos: 0, injetado: false, cor: 'rgb(1, 2, 3)' });
  for (const vazio of [null, '']) {
    await aplicarLayout(paisagem, { css_custom: texto });
    await aplicarLayout(paisagem, { css_custom: vazio });
    assert.equal(await paisagem.evaluate(() => document.getElementById('painel-css-custom').textContent), '', String(vazio));
    assert.equal((await estilos(paisagem, '#painel-nome', ['color'])).color, 'rgb(255, 255, 255)');
  }
});

test('while the settings overlay is open the server\'s sheet is off, so it cannot hide the overlay', async () => {
  const esconde = '#app { display: none !important; } #overlay-config { visibility: hidden !important; }';
  const vista = () => paisagem.evaluate(() => {
    const r = document.getElementById('overlay-config').getBoundingClientRect();
    return {
      aberto: globalThis.__painel.overlay().aberto,
      overlayNaTela: r.width > 0 && r.height > 0 && getComputedStyle(document.getElementById('overlay-config')).visibility === 'visible',
      app: getComputedStyle(document.getElementById('app')).display,
    };
  });
  await fecharOverlay(paisagem);
  await aplicarLayout(paisagem, { css_custom: esconde });
  assert.deepEqual(await vista(), { aberto: false, overlayNaTela: false, app: 'none' }, 'closed: the sheet applies');
  await paisagem.evaluate(() => PAINEL.abrirConfig());
  assert.deepEqual(await vista(), { aberto: true, overlayNaTela: true, app: 'grid' }, 'open: the sheet is off');
  // a panel reload while the overlay is open brings the sheet back with a new text, still off
  await aplicarLayout(paisagem, { css_custom: `${esconde} ` });
  assert.deepEqual(await vista(), { aberto: true, overlayNaTela: true, app: 'grid' }, 'open, new sheet text');
  await paisagem.evaluate(() => PAINEL.fecharConfig());
  assert.deepEqual(await vista(), { aberto: false, overlayNaTela: false, app: 'none' }, 'closed again: the sheet is back');
  await aplicarLayout(paisagem, {});
});

// Whether each optional region is displayed: [page, template, panel members, {fila, video, historico}]
const TODOS = { mostrar_fila: 1, mostrar_historico: 1, mostrar_video: 1, video_url: 'https://exemplo.invalid/v.mp4', video_tipo: 'MP4' };
const VISIBILIDADE = [
  ['paisagem', 'HORIZONTAL', TODOS, { fila: true, video: false, historico: true }],
  ['retrato', 'HORIZONTAL', TODOS, { fila: true, video: true, historico: true }],
  ['paisagem', 'MODERNO', TODOS, { fila: true, video: false, historico: true }],
  ['retrato', 'CLASSICO', TODOS, { fila: true, video: true, historico: true }],
  ['paisagem', 'GRID', TODOS, { fila: true, video: true, historico: true }],
  ['paisagem', 'SPLIT', { ...TODOS, mostrar_fila: 0 }, { fila: false, video: true, historico: true }],
  ['paisagem', 'MINIMAL', TODOS, { fila: false, video: false, historico: true }],
  ['paisagem', 'CARROSSEL', TODOS, { fila: true, video: false, historico: false }],
  ['retrato', 'VERTICAL', TODOS, { fila: true, video: false, historico: true }],
  ['paisagem', 'GRID', { ...TODOS, video_url: '' }, { fila: true, video: false, historico: true }],
  ['paisagem', 'HORIZONTAL', { ...TODOS, mostrar_historico: 0 }, { fila: true, video: false, historico: false }],
];

test('an optional region is displayed only when it is on and the arrangement gives it an area', async () => {
  for (const [qual, layout, painel, esperado] of VISIBILIDADE) {
    const pagina = qual === 'paisagem' ? paisagem : retrato;
    await aplicarLayout(pagina, { ...painel, layout });
    // the regions' own renders clear their hidden state; that must not override the layout
    const visto = await pagina.evaluate(() => {
      const ids = { fila: 'lista-container', video: 'video-container', historico: 'footer-history' };
      const out = {};
      for (const [k, id] of Object.entries(ids)) {
        const el = document.getElementById(id);
        el.style.display = '';
        out[k] = getComputedStyle(el).display !== 'none';
      }
      return out;
    });
    assert.deepEqual(visto, esperado, `${layout} ${qual} ${JSON.stringify(painel)}`);
  }
  await aplicarLayout(paisagem, {});
  await aplicarLayout(retrato, {});
});

test('CLASSICO: 56px header row and dark text on the white current-call region', async () => {
  await aplicarLayout(paisagem, { layout: 'CLASSICO' });
  const r = await paisagem.evaluate(() => {
    const cs = (s) => getComputedStyle(document.querySelector(s));
    return {
      header: document.querySelector('.painel-header').getBoundingClientRect().height,
      fundo: cs('.chamada-atual').backgroundColor,
      texto: cs('.chamada-atual').color,
      vazio: cs('.vazio-texto').color,
      nome: cs('.paciente-nome').color,
    };
  });
  assert.deepEqual(r, {
    header: 56, fundo: 'rgb(255, 255, 255)', texto: 'rgb(33, 33, 33)', vazio: 'rgb(33, 33, 33)', nome: 'rgb(13, 71, 161)',
  });
  await aplicarLayout(paisagem, {});
});

// The style sheet at given viewport sizes: the font scale, the narrow and wide
// rules at their exact bounds, low viewports and the call overlay.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { aplicarLayout, estilos, preencherRegioes } from './support/layout.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

async function painel(width, height, membros = {}) {
  const aberto = await suite.abrir({ viewport: { width, height } });
  await aplicarLayout(aberto.pagina, membros, { templateOverride: null });
  await preencherRegioes(aberto.pagina);
  return aberto;
}

// [width, tamanho_fonte, font size of #app in px]
const ESCALA = [
  [1280, 'small', 13.6], [1280, 'medium', 16], [1280, 'large', 18.88], [1280, 'xlarge', 22.08],
  [1920, 'small', 20.4], [1920, 'medium', 24], [1920, 'xlarge', 33.12],
  [2600, 'medium', 24], [1000, 'medium', 14],
];

test('font scale: #app text size is the base size times the chosen factor', async () => {
  for (const largura of [...new Set(ESCALA.map(([w]) => w))]) {
    const { contexto, pagina } = await painel(largura, 900);
    for (const [w, fonte, px] of ESCALA.filter(([w]) => w === largura)) {
      await aplicarLayout(pagina, { tamanho_fonte: fonte });
      const tam = parseFloat((await estilos(pagina, '#app', ['font-size']))['font-size']);
      assert.ok(Math.abs(tam - px) < 0.01, `${w}px ${fonte}: ${tam} (expected ${px})`);
    }
    // em sizes inside the panel follow the scale; rem sizes do not
    await aplicarLayout(pagina, { tamanho_fonte: 'medium' });
    const base = parseFloat((await estilos(pagina, '#app', ['font-size']))['font-size']);
    assert.equal(parseFloat((await estilos(pagina, '.status-tag', ['font-size']))['font-size']).toFixed(2), (base * 0.85).toFixed(2));
    assert.equal((await estilos(pagina, '.data-hoje', ['font-size']))['font-size'], '11.2px');
    await contexto.close();
  }
});

// [width, selector, property, value inside the rule, value outside it]
const NARROW = [
  ['.card', 'padding', '8px 12px', '14px 18px'],
  ['.card', 'margin-bottom', '6px', '10px'],
  ['.card-pos', 'width', '30px', '38px'],
  ['.lista-container', 'padding', '10px 12px', '20px 25px'],
  ['.lista-header', 'padding-bottom', '6px', '12px'],
  ['.footer-history', 'padding', '6px 10px', '0px 20px'],
  ['.chamada-label', 'letter-spacing', '3px', '6px'],
  ['.painel-header', 'padding', '0px 12px', '0px 25px'],
  ['.header-right', 'row-gap', '2px', '4px'],
];
const WIDE = [
  ['.card-pos', 'width', '66px', '38px'],
  ['.badge-count', 'padding', '6px 18px', '4px 14px'],
  ['.chamada-label', 'letter-spacing', '8px', '6px'],
];

async function conferirRegras(regras, dentro, fora) {
  for (const [largura, indice] of [[dentro, 2], [fora, 3]]) {
    const { contexto, pagina } = await painel(largura, 1000);
    for (const regra of regras) {
      const [seletor, prop] = regra;
      assert.equal((await estilos(pagina, seletor, [prop]))[prop], regra[indice], `${largura}px ${seletor} ${prop}`);
    }
    await contexto.close();
  }
}

test('narrow rules apply at exactly 720px wide and not at 721px', async () => {
  await conferirRegras(NARROW, 720, 721);
});

test('wide rules apply at exactly 2200px wide and not at 2199px', async () => {
  await conferirRegras(WIDE, 2200, 2199);
});

test('the call overlay covers nothing until it has ativo, then covers the window above every layer', async () => {
  const { contexto, pagina } = await painel(1280, 720);
  // a first start opens the settings overlay, which rightly stays above the call overlay
  await pagina.evaluate(() => { document.getElementById('overlay-config').style.display = 'none'; });
  const estado = () => pagina.evaluate(() => {
    const el = document.getElementById('chamada-fullscreen');
    const cs = getComputedStyle(el);
    const r = el.getBoundingClientRect();
    const topo = document.elementFromPoint(640, 360);
    return {
      display: cs.display, z: cs.zIndex, animacao: cs.animationName,
      area: [r.left, r.top, r.width, r.height], topo: topo === el || el.contains(topo),
    };
  });
  assert.deepEqual(await estado(), { display: 'none', z: '9500', animacao: 'cf-entrada', area: [0, 0, 0, 0], topo: false });
  await pagina.evaluate(() => {
    document.getElementById('cf-nome').textContent = 'ANA';
    document.getElementById('chamada-fullscreen').classList.add('ativo');
  });
  // measure once the entrance animation is over
  await pagina.evaluate(() => Promise.all(document.getAnimations()
    .filter((a) => a.animationName === 'cf-entrada').map((a) => a.finished)));
  assert.deepEqual(await estado(), { display: 'flex', z: '9500', animacao: 'cf-entrada', area: [0, 0, 1280, 720], topo: true });
  // the professional line takes no room while empty
  assert.equal((await estilos(pagina, '#cf-prof', ['display'])).display, 'none');
  await contexto.close();
});

test('stacking: header 5 over the regions, call overlay 9500', async () => {
  const { contexto, pagina } = await painel(1920, 1080);
  assert.equal((await estilos(pagina, '.painel-header', ['z-index']))['z-index'], '5');
  await contexto.close();
});

test('sync dot: grey in the waiting state with the green glow of the base dot', async () => {
  const { contexto, pagina } = await painel(1920, 1080);
  const ponto = await estilos(pagina, '#sync-indicator.sync-aguardando .sync-dot', ['background-color', 'box-shadow']);
  assert.deepEqual(ponto, { 'background-color': 'rgb(158, 158, 158)', 'box-shadow': 'rgb(76, 175, 80) 0px 0px 4px 0px' });
  await contexto.close();
});

test('low viewport (480px high or less): the history footer gives its row to the other regions', async () => {
  for (const [altura, oculto] of [[480, true], [481, false]]) {
    const { contexto, pagina } = await painel(1280, altura);
    const r = await pagina.evaluate(() => ({
      display: getComputedStyle(document.getElementById('footer-history')).display,
      fim: document.getElementById('chamada-atual').getBoundingClientRect().bottom,
    }));
    assert.equal(r.display === 'none', oculto, `${altura}px`);
    if (oculto) assert.equal(Math.round(r.fim), altura);
    await contexto.close();
  }
});

test('the pulsing dot is drawn as held samples of its ease-in-out curve, and rests under the call overlay', async () => {
  const { contexto, pagina } = await painel(1280, 720);
  await pagina.evaluate(() => {
    document.getElementById('overlay-config').style.display = 'none';
    document.getElementById('chamada-vazia').style.display = 'none';
    document.getElementById('chamada-conteudo').style.display = '';
  });
  // the declared animation is unchanged: 1.5 s, ease-in-out, endless
  assert.deepEqual(await estilos(pagina, '.pulse-dot', ['animation-name', 'animation-duration',
    'animation-timing-function', 'animation-iteration-count']), {
    'animation-name': 'pulse-red', 'animation-duration': '1.5s',
    'animation-timing-function': 'ease-in-out', 'animation-iteration-count': 'infinite',
  });
  // the overlay check comes first: once a script pauses an animation, the style sheet no longer can
  const estado = () => pagina.evaluate(() => document.getAnimations()
    .find((a) => a.effect.target.classList.contains('pulse-dot')).playState);
  await pagina.evaluate(() => document.getElementById('chamada-fullscreen').classList.add('ativo'));
  assert.equal(await estado(), 'paused');
  await pagina.evaluate(() => document.getElementById('chamada-fullscreen').classList.remove('ativo'));
  assert.equal(await estado(), 'running');
  const em = (ms) => pagina.evaluate((ms) => {
    const pulso = document.getAnimations().find((a) => a.effect.target.classList.contains('pulse-dot'));
    pulso.pause();
    pulso.currentTime = ms;
    const cs = getComputedStyle(pulso.effect.target);
    return { opacity: Number(cs.opacity).toFixed(3), transform: cs.transform };
  }, ms);
  // a sample is held until the next one (1.5 s / 24 samples = 62.5 ms)...
  assert.deepEqual(await em(135), await em(185));
  assert.notDeepEqual(await em(185), await em(190));
  // ...and the samples keep the key frames: the peak at half the cycle
  assert.deepEqual(await em(750), { opacity: '0.600', transform: 'matrix(1.3, 0, 0, 1.3, 0, 0)' });
  await contexto.close();
});

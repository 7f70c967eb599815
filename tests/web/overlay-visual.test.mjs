/* global PAINEL -- the controller, on the page's global scope */
// The overlay's look: two columns from 900px, the panel's colours as accents
// with SALVAR staying green, the stacking order, and the log colours.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pararRelogio } from './support/operador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

/** The overlay open on the logged-in block, staged in memory (no cloud needed). */
async function abrirLogado(viewport) {
  const aberto = await suite.abrir({ api: 'http://127.0.0.1:9', relogio: true, viewport });
  await aberto.pagina.waitForSelector('#overlay-config', { state: 'visible' });
  await pararRelogio(aberto.pagina);
  await aberto.pagina.evaluate(() => {
    const p = globalThis.__painel;
    Object.assign(p.config(), { slug: 'demo', user: 'operador' });
    p.oferecer({ paineis: [{ nome: 'A', url_slug: 'a' }, { nome: 'B', url_slug: 'b' }], unidades: [{ no_unidade_saude: 'UBS Centro' }] });
    p.mudarOverlay({ aberto: true });
    PAINEL.renderOverlay();
  });
  await aberto.pagina.waitForSelector('#bloco-auth', { state: 'visible' });
  return aberto;
}

const caixa = (pagina, sel) => pagina.locator(sel).boundingBox();

test('the logged-in block has two columns from 900px wide and one below', async () => {
  const { pagina, contexto } = await abrirLogado({ width: 900, height: 1000 });
  const colunas = () => pagina.evaluate(() => getComputedStyle(document.querySelector('#bloco-auth')).gridTemplateColumns.split(' ').length);
  const lado = async (rotulo, lista) => {
    const [a, b] = [await caixa(pagina, rotulo), await caixa(pagina, lista)];
    return { mesmaLinha: Math.abs(a.y - b.y) < 1, aDireita: b.x > a.x + a.width };
  };
  const rotuloUnidade = '#bloco-auth > label:has(#unidades-count)';
  assert.equal(await colunas(), 2);
  assert.deepEqual(await lado(rotuloUnidade, '#cfg-unidade'), { mesmaLinha: true, aDireita: true }, 'with the hints hidden a label stands beside its list');
  const larguraBloco = (await caixa(pagina, '#bloco-auth')).width;
  for (const largo of ['#bloco-auth > .status-ok', '#bloco-auth > .btn-row', '#btn-logout', '#bloco-auth > p.hint:last-child']) {
    assert.ok(Math.abs((await caixa(pagina, largo)).width - larguraBloco) < 1, `${largo} spans both columns`);
  }
  await pagina.setViewportSize({ width: 899, height: 1000 });
  await pagina.waitForFunction(() => getComputedStyle(document.querySelector('#bloco-auth')).display === 'block');
  assert.deepEqual(await lado(rotuloUnidade, '#cfg-unidade'), { mesmaLinha: false, aDireita: false }, 'one column: the list under its label');
  await contexto.close();
});

test('accents follow the panel colours; SALVAR stays green; the overlay is above everything', async () => {
  const { pagina, contexto } = await abrirLogado({ width: 1280, height: 900 });
  const estilo = (sel, prop) => pagina.evaluate(([s, p]) => getComputedStyle(document.querySelector(s))[p], [sel, prop]);
  await pagina.evaluate(() => {
    globalThis.__painel.painel().cor_primaria = '#ff0000';
    PAINEL.renderAppStyles();
    PAINEL.addLog('TESTE', 'aviso', 'warn');
    PAINEL.addLog('TESTE', 'informação', 'info');
  });
  assert.equal(await estilo('#btn-salvar', 'backgroundColor'), 'rgb(76, 175, 80)');
  assert.equal(await estilo('#btn-testar-api', 'backgroundColor'), 'rgb(255, 0, 0)');
  assert.equal(await estilo('#bloco-auth > p.hint:last-child', 'borderLeftColor'), 'rgb(255, 0, 0)');
  assert.match(await estilo('.config-box', 'backgroundImage'), /linear-gradient\(135deg, rgb\(38, 50, 56\) 0%, rgb\(26, 35, 39\) 100%\)/);
  assert.equal(await estilo('#overlay-config', 'zIndex'), '9999');
  assert.equal(await estilo('#overlay-config', 'backgroundColor'), 'rgba(0, 0, 0, 0.92)');
  assert.equal(await estilo('#fab-config', 'zIndex'), '9000');
  // The log list is drawn while its tab is shown.
  await pagina.click('.tab-btn[data-tab="logs"]');
  assert.equal(await estilo('.log-warn .log-msg', 'color'), 'rgb(252, 211, 77)');
  assert.equal(await estilo('.log-info .log-msg', 'color'), 'rgb(224, 231, 255)');
  await pagina.click('.tab-btn[data-tab="config"]');
  // The login button takes the primary colour too.
  await pagina.click('#btn-logout');
  assert.equal(await estilo('#btn-login', 'backgroundColor'), 'rgb(255, 0, 0)');
  await contexto.close();
});

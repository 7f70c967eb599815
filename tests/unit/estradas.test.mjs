// Every road of the controller is followed by go-to-definition: the render
// pass draws with the renderers it is handed by reference, and the timers,
// keys and routes call the functions they are handed. No file of the
// controller picks a renderer (or any operation) by a name held in a text, nor
// calls an operation through the controller (`painel.x()`, `PAINEL.x()`), nor
// marks the screen by hand (the named state changes of app/mudancas.js do),
// and the controller handed to the console and the tests is read-only.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { criarEstado } from '../../panel/app/estado.js';
import { novoPainelDefault } from '../../panel/lib/config.js';
import { montarSemPagina } from './support/painel-montado.mjs';

const APP = new URL('../../panel/app/', import.meta.url).pathname;

/** What is wrong in one file's text: operations looked up by a computed name, renderers named by a text. */
function desvios(texto) {
  const achados = [];
  // An operation of the controller looked up by a computed name and called.
  for (const m of texto.matchAll(/(?<![.\w])(painel|PAINEL)\s*\[[^\]]+\]\s*\(/g)) achados.push(m[0]);
  // A renderer named by a text in a table (`['fila', 'renderFila']`) or looked up by one (`x['renderFila']`).
  for (const m of texto.matchAll(/[,[]\s*['"`]render[A-Z]\w*['"`]\s*\]/g)) achados.push(m[0]);
  return achados;
}

test('the check finds each way of picking a renderer by a text', () => {
  const casos = [
    ['painel[nome](calculo)', ['painel[nome](']],
    ["[['fila', 'renderFila'], ['sync', 'renderSyncIndicator']]", [", 'renderFila']", ", 'renderSyncIndicator']"]],
    ["regioes['renderFila'](c)", ["['renderFila']"]],
    ["partes.fila(c); s.painel.layout; painel[campo]; passo('renderDiag', f)", []],
  ];
  for (const [texto, esperado] of casos) assert.deepEqual(desvios(texto), esperado, texto);
});

/** The controller as the page builds it, over a cloud that answers nothing. */
function montado() {
  const estado = criarEstado({ config: {}, painel: novoPainelDefault(), ambiente: 'prod', agoraTs: 0 });
  return montarSemPagina({ estado, nuvem: () => ({ success: false }) });
}

/** The controller's operations, by name. */
const OPERACOES = (() => {
  const m = montado();
  try {
    return new Set(Object.keys(m.painel).filter((n) => typeof m.painel[n] === 'function'));
  } finally {
    m.desmontar();
  }
})();

/** Calls of an operation through the controller (`painel.atualizarDados(`, `PAINEL.renderFila`). */
function chamadasPeloControlador(texto) {
  return [...texto.matchAll(/(?<![.\w'"`])(painel|PAINEL)\s*\.\s*(\w+)/g)]
    .filter((m) => OPERACOES.has(m[2]))
    .map((m) => m[0]);
}

test('the check finds each call of an operation through the controller', () => {
  assert.ok(OPERACOES.has('atualizarDados') && OPERACOES.has('renderTudo') && OPERACOES.has('abrirConfig'));
  const casos = [
    ['tickSeguro(\'api\', () => painel.atualizarDados())', ['painel.atualizarDados']],
    ['aoClicar(\'btn-salvar\', () => PAINEL.salvarConfig());', ['PAINEL.salvarConfig']],
    ['const f = painel . renderTudo;', ['painel . renderTudo']],
    ['s.painel.layout; painel.nome; avisarShell(\'painel.vivo\'); configurador.salvarConfig', []],
  ];
  for (const [texto, esperado] of casos) assert.deepEqual(chamadasPeloControlador(texto), esperado, texto);
});

test('no file of the controller calls an operation through the controller', () => {
  const achados = [];
  for (const arquivo of readdirSync(APP).filter((a) => a.endsWith('.js'))) {
    for (const d of chamadasPeloControlador(readFileSync(join(APP, arquivo), 'utf8'))) achados.push(`app/${arquivo}: ${d}`);
  }
  assert.deepEqual(achados, []);
});

test('the controller is a read-only view: an operation cannot be replaced on it, the state record is the one in use', () => {
  const m = montado();
  try {
    const { painel } = m;
    assert.ok(Object.isFrozen(painel));
    assert.throws(() => { painel.atualizarDados = () => {}; }, TypeError);
    assert.equal(Object.getPrototypeOf(painel), Object.prototype, 'no operation lies on a prototype to be shadowed');
    painel.state.statusSync = 'erro';
    assert.equal(painel.state.statusSync, 'erro', 'the state record itself stays writable');
  } finally {
    m.desmontar();
  }
});

test('the screen is marked only by the named state changes: no route marks a part by hand', () => {
  const achados = [];
  for (const arquivo of readdirSync(APP).filter((a) => a.endsWith('.js') && !['tela.js', 'mudancas.js'].includes(a))) {
    for (const m of readFileSync(join(APP, arquivo), 'utf8').matchAll(/\.marcar(?:Tudo)?\s*\(/g)) achados.push(`app/${arquivo}: ${m[0]}`);
  }
  assert.deepEqual(achados, []);
});

test('no file of the controller picks a renderer by a name held in a text', () => {
  const achados = [];
  for (const arquivo of readdirSync(APP).filter((a) => a.endsWith('.js'))) {
    for (const d of desvios(readFileSync(join(APP, arquivo), 'utf8'))) achados.push(`app/${arquivo}: ${d}`);
  }
  assert.deepEqual(achados, []);
});

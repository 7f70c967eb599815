// The render pass draws with the renderers it is handed by reference: no file
// of the controller picks a renderer (or any operation) by a name held in a
// text, so go-to-definition follows each draw to its renderer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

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

test('no file of the controller picks a renderer by a name held in a text', () => {
  const achados = [];
  for (const arquivo of readdirSync(APP).filter((a) => a.endsWith('.js'))) {
    for (const d of desvios(readFileSync(join(APP, arquivo), 'utf8'))) achados.push(`app/${arquivo}: ${d}`);
  }
  assert.deepEqual(achados, []);
});

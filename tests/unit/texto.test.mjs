import { test } from 'node:test';
import assert from 'node:assert/strict';
import { escapeHtml, verdadeiro, textoTela, comoTexto } from '../../panel/lib/texto.js';

test('escapeHtml turns the five markup characters into entities, the ampersand first', () => {
  assert.equal(escapeHtml(`<a href="x">Tom & 'Jerry'</a>`), '&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;');
  assert.equal(escapeHtml('&lt;'), '&amp;lt;');
  assert.equal(escapeHtml(null), '');
  assert.equal(escapeHtml(undefined), '');
  assert.equal(escapeHtml(42), '42');
});

test('true-like: present and not false, null, 0 or the empty text', () => {
  for (const v of [true, 1, 'x', '0', [], {}, -1]) assert.equal(verdadeiro(v), true, JSON.stringify(v));
  for (const v of [false, null, undefined, 0, '']) assert.equal(verdadeiro(v), false, String(v));
});

test('screen text is cut with an ellipsis, never inside a character', () => {
  assert.equal(textoTela('Maria', 5), 'Maria');
  assert.equal(textoTela('Mariana', 5), 'Maria…');
  assert.equal(textoTela('🏥🏥🏥', 2), '🏥🏥…');
  assert.equal(textoTela('🏥🏥', 2), '🏥🏥');
  assert.equal(textoTela(null), '');
  assert.equal(textoTela('A'.repeat(20000)).length, 301);
});

test('a value with no text form (JSON can carry {"toString": null}) reads as empty text', () => {
  const hostil = JSON.parse('{"nome": "<b>x</b>", "toString": null}');
  assert.equal(comoTexto(hostil), '');
  assert.equal(escapeHtml(hostil), '');
  assert.equal(textoTela(hostil), '');
  assert.equal(comoTexto(12345), '12345');
  assert.equal(comoTexto(['<i>', 2]), '<i>,2');
});

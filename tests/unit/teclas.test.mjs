import { test } from 'node:test';
import assert from 'node:assert/strict';
import { teclaDoEvento, estaDigitando } from '../../panel/lib/teclas.js';
import { lerParametros } from '../../panel/lib/parametros.js';

test('keys in any reported form', () => {
  const casos = [
    [{ key: '0' }, 'zero'], [{ code: 'Digit0' }, 'zero'], [{ code: 'Numpad0' }, 'zero'], [{ keyCode: 48 }, 'zero'], [{ keyCode: 96 }, 'zero'],
    [{ key: 'F2' }, 'f2'], [{ code: 'F2' }, 'f2'], [{ keyCode: 113 }, 'f2'],
    [{ key: 'Escape' }, 'esc'], [{ keyCode: 27 }, 'esc'],
    [{ key: 'F11' }, 'f11'], [{ keyCode: 122 }, 'f11'],
    [{ key: '1', code: 'Digit1', keyCode: 49 }, null], [{ key: 'Enter' }, null],
  ];
  for (const [ev, esperado] of casos) assert.equal(teclaDoEvento(ev), esperado, JSON.stringify(ev));
  assert.equal(estaDigitando({ tagName: 'INPUT' }), true);
  assert.equal(estaDigitando({ tagName: 'SELECT' }), true);
  assert.equal(estaDigitando({ tagName: 'TEXTAREA' }), true);
  assert.equal(estaDigitando({ tagName: 'BODY' }), false);
  assert.equal(estaDigitando(null), false);
});

test('address parameters of the start mode', () => {
  const casos = [
    ['?cliente=demo&painel=sala', { cliente: 'demo', painel: 'sala' }],
    ['?slug=demo&p=sala', { cliente: 'demo', painel: 'sala' }],
    ['?cliente=&slug=demo&painel=&p=sala', { cliente: 'demo', painel: 'sala' }],
    ['?cliente=demo', { cliente: 'demo', painel: null }],
    ['', { cliente: null, painel: null }],
  ];
  for (const [q, esperado] of casos) assert.deepEqual(lerParametros(`http://x/index.html${q}`), esperado, q);
  assert.deepEqual(lerParametros('::'), { cliente: null, painel: null });
});

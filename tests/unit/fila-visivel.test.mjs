// How much of the queue becomes cards: the head up to the bound, in order,
// and the count of the rest in the panel's words.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MAX_CARTOES, recorteDaFila, textoRestantes } from '../../panel/lib/fila-visivel.js';

const fila = (n) => Array.from({ length: n }, (_, i) => ({ id_atendimento: i + 1 }));

test('the head of the queue up to the bound, in order, and how many follow', () => {
  for (const [n, cartoes, restantes] of [
    [0, 0, 0], [1, 1, 0], [MAX_CARTOES, MAX_CARTOES, 0], [MAX_CARTOES + 1, MAX_CARTOES, 1], [50000, MAX_CARTOES, 50000 - MAX_CARTOES],
  ]) {
    const f = fila(n);
    const r = recorteDaFila(f);
    assert.equal(r.cartoes.length, cartoes, `${n} attendances`);
    assert.equal(r.restantes, restantes, `${n} attendances`);
    assert.deepEqual(r.cartoes, f.slice(0, cartoes), 'order unchanged');
  }
  assert.equal(recorteDaFila(fila(5), 3).restantes, 2);
  assert.equal(recorteDaFila(fila(500), Infinity).cartoes.length, 500);
});

test('the bound is what the tallest screen can show: 3,840 px of 48 px cards', () => {
  assert.equal(MAX_CARTOES, 3840 / 48);
});

test('the line after the last card, singular and plural, with pt-BR thousands', () => {
  assert.equal(textoRestantes(1), '+ 1 paciente aguardando');
  assert.equal(textoRestantes(2), '+ 2 pacientes aguardando');
  assert.equal(textoRestantes(49920), '+ 49.920 pacientes aguardando');
});

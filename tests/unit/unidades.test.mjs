import { test } from 'node:test';
import assert from 'node:assert/strict';
import { unidadesPasso1, unidadesPasso2, unidadesPasso3 } from '../../panel/lib/unidades.js';

const U = (n) => ({ no_unidade_saude: n });

test('step 1: success and a non-empty data list, unchanged', () => {
  const lista = [U('UBS Centro')];
  const casos = [
    [{ success: true, data: lista }, lista],
    [{ success: true, data: [] }, null],
    [{ success: false, data: lista }, null],
    [{ success: true, data: 'x' }, null],
    [{ success: false, error: 'rede' }, null],
    [null, null],
  ];
  for (const [r, esperado] of casos) assert.equal(unidadesPasso1(r), esperado, JSON.stringify(r));
});

test('step 2: units of the synchronised tables, nome before no_unidade_saude', () => {
  assert.deepEqual(
    unidadesPasso2({ success: true, dados: { unidades: [{ nome: 'A', no_unidade_saude: 'x' }, { no_unidade_saude: 'B' }, { nome: '', no_unidade_saude: 'C' }] } }),
    [U('A'), U('B'), U('C')],
  );
  const falham = [
    { success: true, dados: { unidades: [] } },
    { success: true, dados: { unidades: [{ nome: 'A' }, null] } },
    { success: true },
    { success: true, dados: null },
    { success: false, dados: { unidades: [{ nome: 'A' }] } },
    null,
  ];
  for (const r of falham) assert.equal(unidadesPasso2(r), null, JSON.stringify(r));
});

test('step 3: legacy data taken whatever success says; empty list ends the search', () => {
  const lista = [U('X')];
  assert.deepEqual(unidadesPasso3({ success: false, data: lista }), { unidades: lista, dataInvalida: false });
  assert.deepEqual(unidadesPasso3({ data: [] }), { unidades: [], dataInvalida: false });
  assert.deepEqual(unidadesPasso3({ data: { a: 1 } }), { unidades: [], dataInvalida: true });
  assert.deepEqual(unidadesPasso3({ data: 'UBS' }), { unidades: [], dataInvalida: true });
  for (const r of [{ data: null }, { data: '' }, { success: true }, null]) assert.equal(unidadesPasso3(r), null, JSON.stringify(r));
});

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  clampInterval, mesclarPainel, PAINEL_DEFAULT, tituloDocumento, lerConfigArmazenada, formaArmazenada,
  numeroDe, INTERVALO_MIN_MS, INTERVALO_MAX_MS,
} from '../../panel/lib/config.js';

test('clampInterval: leading integer of the text, 2000 for none or 0, held in 500..60000', () => {
  const casos = [
    ['abc', 2000], [0, 2000], ['0', 2000], [100, 500], [120000, 60000], ['1500', 1500], [2500.7, 2500],
    ['-5', 500], ['1500ms', 1500], ['2.9', 500], ['  4000', 4000], ['+3000', 3000], [null, 2000],
    [undefined, 2000], ['', 2000], [{}, 2000], ['99999999999999999999999', 60000], [500, 500], [60000, 60000],
  ];
  for (const [v, esperado] of casos) assert.equal(clampInterval(v), esperado, `clampInterval(${JSON.stringify(v)})`);
  assert.equal(INTERVALO_MIN_MS, 500);
  assert.equal(INTERVALO_MAX_MS, 60000);
});

test('the defaults have the 21 members', () => {
  assert.equal(Object.keys(PAINEL_DEFAULT).length, 21);
  assert.equal(PAINEL_DEFAULT.intervalo_atualizacao_ms, 2000);
});

test('numeroDe: flags of the server configuration as numbers', () => {
  const casos = [[1, 1], ['1', 1], [true, 1], [false, 0], [null, 0], ['', 0], [undefined, 0], ['sim', 0], [0, 0], ['0', 0], [2, 2]];
  for (const [v, esperado] of casos) assert.equal(numeroDe(v), esperado, `numeroDe(${JSON.stringify(v)})`);
});

test('merging a server configuration over the defaults', () => {
  const p = mesclarPainel({ nome: 'Recepção', cor_primaria: null, mostrar_historico: '1', extra: 'x', intervalo_atualizacao_ms: '5000' });
  assert.equal(p.mostrar_fila, 0, 'a missing flag hides');
  assert.equal(p.mostrar_historico, 1);
  assert.equal(p.cor_primaria, null, 'null replaces the default');
  assert.equal(p.cor_fundo, PAINEL_DEFAULT.cor_fundo);
  assert.equal(p.extra, 'x');
  assert.equal(p.intervalo_atualizacao_ms, 5000);
  assert.equal(mesclarPainel({}).intervalo_atualizacao_ms, 2000);
});

test('document title', () => {
  assert.equal(tituloDocumento({ nome: 'Recepção', unidade_saude: 'UBS Centro' }), 'Recepção · UBS Centro');
  assert.equal(tituloDocumento({ nome: 'Recepção', unidade_saude: null }), 'Recepção · Painel');
  assert.equal(tituloDocumento({ nome: 'Recepção', unidade_saude: '' }), 'Recepção · Painel');
  assert.equal(tituloDocumento({ nome: '', unidade_saude: 'X' }), 'Quorvo · X');
});

test('reading the stored settings text', () => {
  const vazia = { slug: null, monitorId: null, unidadeNome: null, user: null, pass: null, painelUrlSlug: null };
  for (const texto of [null, '', 'não é json', '[1,2]', 'null', '42', '"texto"']) {
    const r = lerConfigArmazenada(texto);
    assert.deepEqual(r.config, vazia, `text ${texto}`);
    assert.equal(r.passLegado, null);
  }
  const r = lerConfigArmazenada('{"slug":"demo","user":"op","pass":"s3","templateOverride":"GRADE"}');
  assert.equal(r.config.slug, 'demo');
  assert.equal(r.config.pass, null, 'the password is never taken from storage into the record directly');
  assert.equal(r.passLegado, 's3');
  assert.equal(r.config.painelUrlSlug, null, 'a missing member counts as none');
  assert.equal(r.config.templateOverride, 'GRADE');
  assert.equal(lerConfigArmazenada('{"slug":"demo","pass":""}').passLegado, null);
  assert.ok(!('templateOverride' in lerConfigArmazenada('{"slug":"demo"}').config));
});

test('stored form: member order, nulls, never the password', () => {
  const base = { pass: 'segredo', painelUrlSlug: 'p', user: 'u', unidadeNome: undefined, monitorId: null, slug: 's' };
  assert.equal(formaArmazenada(base), '{"slug":"s","monitorId":null,"unidadeNome":null,"user":"u","painelUrlSlug":"p"}');
  assert.equal(
    formaArmazenada({ ...base, templateOverride: 'VERTICAL' }),
    '{"slug":"s","monitorId":null,"unidadeNome":null,"user":"u","painelUrlSlug":"p","templateOverride":"VERTICAL"}',
  );
  assert.equal(formaArmazenada({ ...base, templateOverride: null }).endsWith('"templateOverride":null}'), true);
  assert.ok(!formaArmazenada(base).includes('segredo'));
});

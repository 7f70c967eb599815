import { test } from 'node:test';
import assert from 'node:assert/strict';
import { getAmbienteSalvo, getApiBaseFor, AMBIENTES_TV, hostDe } from '../../panel/lib/ambiente.js';

const loja = (itens) => ({ getItem: (k) => (k in itens ? itens[k] : null) });
const DOC = 'http://x/index.html';

test('the catalogue has prod and test, https, without trailing slash', () => {
  assert.deepEqual(Object.keys(AMBIENTES_TV), ['prod', 'test']);
  for (const v of Object.values(AMBIENTES_TV)) assert.match(v, /^https:\/\/[^/]+$/);
});

test('getAmbienteSalvo: env parameter, stored key, prod', () => {
  const casos = [
    [`${DOC}?env=test`, { painel_ambiente: 'prod' }, 'test'],
    [`${DOC}?env=prod`, { painel_ambiente: 'test' }, 'prod'],
    [`${DOC}?env=TEST`, { painel_ambiente: 'test' }, 'test'],
    [`${DOC}?env=homolog`, {}, 'prod'],
    [`${DOC}?env=`, { painel_ambiente: 'test' }, 'test'],
    [DOC, { painel_ambiente: 'qualquer' }, 'qualquer'],
    [DOC, { painel_ambiente: '' }, 'prod'],
    [DOC, {}, 'prod'],
    ['não é endereço', { painel_ambiente: 'test' }, 'test'],
  ];
  for (const [end, itens, esperado] of casos) assert.equal(getAmbienteSalvo(loja(itens), end), esperado, `${end} ${JSON.stringify(itens)}`);
});

test('getAmbienteSalvo: a storage that throws counts as empty', () => {
  const quebrada = { getItem() { throw new Error('negado'); } };
  assert.equal(getAmbienteSalvo(quebrada, DOC), 'prod');
});

test('getApiBaseFor: override beats the environment; one trailing slash removed', () => {
  const casos = [
    ['prod', {}, AMBIENTES_TV.prod],
    ['test', {}, AMBIENTES_TV.test],
    ['qualquer', {}, AMBIENTES_TV.prod],
    ['test', { painel_url_override: 'http://127.0.0.1:9000' }, 'http://127.0.0.1:9000'],
    ['prod', { painel_url_override: 'https://h.example/' }, 'https://h.example'],
    ['prod', { painel_url_override: 'https://h.example//' }, 'https://h.example/'],
    ['prod', { painel_url_override: 'HTTPS://h.example' }, AMBIENTES_TV.prod],
    ['test', { painel_url_override: 'ftp://h.example' }, AMBIENTES_TV.test],
    ['test', { painel_url_override: '' }, AMBIENTES_TV.test],
  ];
  for (const [amb, itens, esperado] of casos) assert.equal(getApiBaseFor(amb, loja(itens)), esperado, `${amb} ${JSON.stringify(itens)}`);
});

test("getApiBaseFor: the run's address beats the stored override; an unusable one is ignored", () => {
  const guardado = { painel_url_override: 'https://guardado.example' };
  const casos = [
    ['prod', {}, 'http://127.0.0.1:9000/', 'http://127.0.0.1:9000'],
    ['prod', guardado, 'https://execucao.example', 'https://execucao.example'],
    ['prod', guardado, null, 'https://guardado.example'],
    ['prod', guardado, 'ftp://execucao.example', 'https://guardado.example'],
    ['test', {}, '', AMBIENTES_TV.test],
  ];
  for (const [amb, itens, execucao, esperado] of casos) {
    assert.equal(getApiBaseFor(amb, loja(itens), execucao), esperado, `${amb} ${JSON.stringify(itens)} ${execucao}`);
  }
});

test('host names for the environment list', () => {
  assert.equal(hostDe('https://api.quorvo.example'), 'api.quorvo.example');
});

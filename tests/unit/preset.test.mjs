// The TV's preset settings: which values of the shell's preset are taken,
// the settings record they give, and when they take the place of stored
// settings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { lerPreset, configDoPreset, presetSeAplica, CHAVES_PRESET } from '../../panel/lib/preset.js';
import { formaArmazenada } from '../../panel/lib/config.js';

test('only known, non-empty, valid members are taken', () => {
  const casos = [
    [null, null],
    ['texto', null],
    [[], null],
    [{}, null],
    [{ cliente: '' }, null],
    [{ senha: 'x' }, null],
    [{ cliente: 'demo', senha: 'x', extra: 1 }, { cliente: 'demo' }],
    [{ ambiente: 'staging', painel: 'p' }, { painel: 'p' }],
    [{ ambiente: 'test' }, { ambiente: 'test' }],
    [{ template: 'moderno' }, { template: 'MODERNO' }],
    [{ template: 'NENHUM' }, null],
    [{ cliente: 7 }, null],
    [
      { ambiente: 'prod', cliente: 'demo', painel: 'recepcao', unidade: 'UBS Centro', template: 'GRID', monitor: '0:HDMI' },
      { ambiente: 'prod', cliente: 'demo', painel: 'recepcao', unidade: 'UBS Centro', template: 'GRID', monitor: '0:HDMI' },
    ],
  ];
  for (const [entrada, esperado] of casos) assert.deepEqual(lerPreset(entrada), esperado, JSON.stringify(entrada));
});

test('the settings record is what an operator choosing those values would store, with no login', () => {
  const config = configDoPreset(lerPreset({ cliente: 'demo', painel: 'recepcao', unidade: 'UBS Centro', template: 'grid', monitor: '1:TV' }));
  assert.equal(
    formaArmazenada(config),
    '{"slug":"demo","monitorId":"1:TV","unidadeNome":"UBS Centro","user":null,"painelUrlSlug":"recepcao","templateOverride":"GRID"}',
  );
  assert.equal(config.pass, null);
  assert.equal(Object.hasOwn(configDoPreset({ cliente: 'demo' }), 'templateOverride'), false);
});

test('the preset applies only where no tenant is stored', () => {
  const preset = lerPreset({ cliente: 'demo' });
  assert.equal(presetSeAplica(preset, { slug: null }), true);
  assert.equal(presetSeAplica(preset, {}), true);
  assert.equal(presetSeAplica(preset, { slug: 'outro', user: 'op' }), false);
  assert.equal(presetSeAplica(null, { slug: null }), false);
});

test('the keys taken are the list the shell and the policy template read', () => {
  const lista = JSON.parse(readFileSync(new URL('../../panel/plataforma/contrato-preset.json', import.meta.url), 'utf8'));
  assert.deepEqual(CHAVES_PRESET, lista.chaves);
  // Each listed key is taken (the template and environment keys with a value they accept).
  const valores = { ambiente: 'test', template: lista.modelos[0], monitor: '0:HDMI' };
  for (const chave of lista.chaves) {
    const valor = valores[chave] ?? 'demo';
    assert.deepEqual(lerPreset({ [chave]: valor }), { [chave]: valor }, chave);
  }
});

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { precisaLoginLegado, loginAceito, mensagemErroLogin, MSG_LOGIN_PADRAO } from '../../panel/lib/login.js';

test('when the legacy login is asked', () => {
  // [answer of the current endpoint, legacy asked?]
  const casos = [
    [null, true],
    [undefined, true],
    [false, true],
    ['', true],
    [0, true],
    [{}, true],
    [{ msg: 'só mensagem' }, true],
    [{ error: '' }, true],
    [{ error: null }, true],
    [{ error: 'Usuário inválido' }, false],
    [{ success: false, error: 'Failed to fetch' }, false],
    [{ success: false }, false],
    [{ success: null }, false],
    [{ success: true, slug: 'demo' }, false],
    [[], true],
    ['ok', true],
  ];
  for (const [r, esperado] of casos) assert.equal(precisaLoginLegado(r), esperado, JSON.stringify(r));
});

test('outcome and message of a login answer', () => {
  const casos = [
    [{ success: true, slug: 'demo' }, true, null],
    [{ success: 1, slug: 'demo' }, true, null],
    [{ success: 'false' }, true, null],
    [{ success: 0 }, false, MSG_LOGIN_PADRAO],
    [{ success: false, error: 'E', msg: 'M' }, false, 'E'],
    [{ success: false, msg: 'M' }, false, 'M'],
    [{ success: false, error: '', msg: 'M' }, false, 'M'],
    [null, false, MSG_LOGIN_PADRAO],
  ];
  for (const [r, aceito, msg] of casos) {
    assert.equal(loginAceito(r), aceito, JSON.stringify(r));
    if (msg) assert.equal(mensagemErroLogin(r), msg, JSON.stringify(r));
  }
});

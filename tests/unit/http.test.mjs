import { test } from 'node:test';
import assert from 'node:assert/strict';
import { httpPost } from '../../panel/lib/http.js';

const consola = () => { const linhas = []; return { linhas, error: (...a) => linhas.push(a) }; };

test('httpPost: JSON body whatever the status; failures become the failure answer', async () => {
  const casos = [
    [async () => new Response('{"success":false,"error":"x"}', { status: 500 }), { success: false, error: 'x' }, 0],
    [async () => new Response('null', { status: 200 }), null, 0],
    [async () => new Response('<html>', { status: 200 }), 'falha', 1],
    [async () => new Response('', { status: 200 }), 'falha', 1],
    [async () => { throw new TypeError('Failed to fetch'); }, { success: false, error: 'Failed to fetch' }, 1],
  ];
  for (const [fetch, esperado, linhas] of casos) {
    const c = consola();
    const r = await httpPost('http://h/x', { acao: 'A' }, { fetch, console: c });
    if (esperado === 'falha') {
      assert.equal(r.success, false);
      assert.equal(typeof r.error, 'string');
      assert.deepEqual(Object.keys(r), ['success', 'error']);
    } else assert.deepEqual(r, esperado);
    assert.equal(c.linhas.length, linhas);
    if (linhas) assert.equal(c.linhas[0][0], 'httpPost falhou:');
  }
});

test('httpPost sends one JSON POST with only the content type', async () => {
  let visto;
  await httpPost('http://h/x', { acao: 'A', b: undefined, c: 1 }, {
    fetch: async (url, init) => { visto = { url, init }; return new Response('{}'); },
    console: consola(),
  });
  assert.equal(visto.init.method, 'POST');
  assert.deepEqual(visto.init.headers, { 'Content-Type': 'application/json' });
  assert.equal(visto.init.body, '{"acao":"A","c":1}');
  assert.equal(visto.init.credentials, 'omit');
});

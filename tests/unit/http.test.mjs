import { test } from 'node:test';
import assert from 'node:assert/strict';
import { httpPost, LIMITE_PEDIDO_MS, ehFalhaDeTransporte } from '../../panel/lib/http.js';

const consola = () => { const linhas = []; return { linhas, error: (...a) => linhas.push(a) }; };

/** A hand-driven clock: `disparar` fires the limit armed last, as time passing would. */
function relogioManual() {
  const timers = [];
  return {
    timers,
    setTimeout: (fn, ms) => { timers.push({ fn, ms, ativo: true }); return timers.length - 1; },
    clearTimeout: (id) => { if (timers[id]) timers[id].ativo = false; },
    disparar() {
      const t = timers.filter((x) => x.ativo).at(-1);
      t.ativo = false;
      t.fn();
    },
    ativos: () => timers.filter((x) => x.ativo),
  };
}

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

test('a request unanswered within the limit is a transport failure; an answer in time clears the limit', async () => {
  // A fetch that never answers unless aborted, and a hand-driven clock.
  const pendente = (url, init) => new Promise((_, falhar) => {
    init.signal.addEventListener('abort', () => falhar(init.signal.reason));
  });
  const relogio = relogioManual();
  const { timers, disparar } = relogio;
  const c = consola();
  const espera = httpPost('http://h/x', { acao: 'A' }, { fetch: pendente, console: c, ...relogio });
  assert.deepEqual(timers.map((t) => t.ms), [LIMITE_PEDIDO_MS]);
  disparar();
  const r = await espera;
  assert.deepEqual(Object.keys(r), ['success', 'error']);
  assert.equal(r.success, false);
  assert.match(r.error, /tempo esgotado/);
  assert.equal(c.linhas[0][0], 'httpPost falhou:');

  // A body that stops half way is held to the same limit, counted from the answer.
  const corpoParado = async (url, init) => ({ text: () => pendente(url, init) });
  const espera2 = httpPost('http://h/x', {}, { fetch: corpoParado, console: consola(), ...relogio });
  await new Promise((ok) => setImmediate(ok));
  disparar();
  assert.match((await espera2).error, /tempo esgotado/);

  const r3 = await httpPost('http://h/x', {}, { fetch: async () => new Response('{"success":true}'), console: consola(), ...relogio });
  assert.deepEqual(r3, { success: true });
  assert.deepEqual(relogio.ativos(), [], 'the limit of an answered request is cleared');
});

// A large answer read while the page is busy elsewhere: the server answered,
// the pieces keep coming, so the limit never ends it.
test('an answer that keeps arriving is read to its end, however long it takes', async () => {
  const relogio = relogioManual();
  const { disparar } = relogio;
  const pedacos = ['{"success":true,', '"data":[1,2,', '3],"nome":"Jo\u00e3o ', 'ç"}'];
  let enviar;
  const corpo = new ReadableStream({ start(c) { enviar = c; } });
  const espera = httpPost('http://h/x', {}, { fetch: async () => new Response(corpo), console: consola(), ...relogio });
  // Every limit that passes finds a new piece: nothing is cut.
  for (const p of pedacos) {
    for (const byte of new TextEncoder().encode(p)) enviar.enqueue(new Uint8Array([byte]));
    await new Promise((ok) => setImmediate(ok));
    disparar();
  }
  enviar.close();
  assert.deepEqual(await espera, { success: true, data: [1, 2, 3], nome: 'João ç' });
  assert.deepEqual(relogio.ativos(), []);
});

// A caller that no longer wants the answer (a newer refresh is on screen):
// the request ends at once, before the answer or half way through its body,
// the body's transfer is cancelled, and no failure is written.
test('a request let go of ends at once, its body cancelled, without a failure line', async () => {
  const casos = [
    ['before the answer', (init) => new Promise((_, falhar) => init.signal.addEventListener('abort', () => falhar(init.signal.reason)))],
    ['half way through the body', async () => new Response(new ReadableStream({
      start(c) { c.enqueue(new TextEncoder().encode('{"success":true,"data":[')); },
      cancel() { cancelados++; },
    }))],
    ['already let go of', null],
  ];
  let cancelados = 0;
  for (const [nome, responder] of casos) {
    const largar = new AbortController();
    const c = consola();
    const relogio = relogioManual();
    let pedido = false;
    if (!responder) largar.abort();
    const espera = httpPost('http://h/x', {}, {
      fetch: async (url, init) => { pedido = true; return responder(init); }, console: c, signal: largar.signal, ...relogio,
    });
    await new Promise((ok) => setImmediate(ok));
    assert.equal(pedido, Boolean(responder), `${nome}: sent`);
    largar.abort();
    const r = await espera;
    assert.deepEqual(Object.keys(r), ['success', 'error'], nome);
    assert.equal(r.success, false, nome);
    assert.equal(ehFalhaDeTransporte(r), true, nome);
    assert.deepEqual(c.linhas, [], `${nome}: no failure line`);
    assert.deepEqual(relogio.ativos(), [], `${nome}: no limit left armed`);
  }
  assert.equal(cancelados, 1, 'the body half read is cancelled');
});

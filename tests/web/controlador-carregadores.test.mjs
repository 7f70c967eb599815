/* global PAINEL */
// The list loaders of the settings overlay: the unit list's three sources in
// order, and the panel list with the stored credentials.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gravarPedidos, nomePedido, RELOGIO_PARADO } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb({ preparar: montar });
let aberto, pedidos;
let respostas = {};
/** The file's own set-up, once the fixture is up. */
async function montar() {
  aberto = await suite.abrir({
    api: 'http://nuvem.test',
    agora: RELOGIO_PARADO,
    antes: async (p) => { pedidos = await gravarPedidos(p, (c) => respostas[nomePedido(c)] ?? { success: false, error: 'sem resposta' }); },
  });
  await aberto.pagina.waitForFunction(() => globalThis.__painel.overlay().aberto);
  // The loading flag as each request leaves for the network.
  await aberto.pagina.evaluate(() => {
    const buscar = globalThis.fetch;
    globalThis.fetch = function (...args) {
      (globalThis.__flags ??= []).push(globalThis.__painel.overlay().carregandoUnidades);
      return buscar.apply(this, args);
    };
  });
}

const U = (n) => ({ no_unidade_saude: n });
const UNID = 'LER_DADOS_PAINEL:UNIDADES';
const SINC = 'OBTER_DADOS_TABELA_SINCRONIZADOS';
const LEG = 'ler_dados_painel:UNIDADES';

async function carregarUnidades(r) {
  respostas = r;
  pedidos.length = 0;
  const { pagina } = aberto;
  await pagina.evaluate(() => { globalThis.__flags = []; });
  await pagina.evaluate(() => PAINEL.carregarUnidades('demo'));
  // The flag at each request, then once the load is done.
  return pagina.evaluate(() => ({
    unidades: globalThis.__painel.overlay().unidades,
    carregando: [...globalThis.__flags, globalThis.__painel.overlay().carregandoUnidades],
  }));
}

test('unit list: each source asked only when the earlier ones did not settle the list', async () => {
  const casos = [
    ['current list', { [UNID]: { success: true, data: [U('UBS Centro')] } }, [UNID], [U('UBS Centro')]],
    ['empty current list, then the synchronised tables', {
      [UNID]: { success: true, data: [] },
      [SINC]: { success: true, dados: { unidades: [{ nome: 'A', no_unidade_saude: 'x' }, { no_unidade_saude: 'B' }, { nome: '', no_unidade_saude: 'C' }] } },
    }, [UNID, SINC], [U('A'), U('B'), U('C')]],
    ['a null element, then the legacy list even with success false', {
      [SINC]: { success: true, dados: { unidades: [{ nome: 'A' }, null] } },
      [LEG]: { success: false, data: [U('Legada')] },
    }, [UNID, SINC, LEG], [U('Legada')]],
    ['legacy empty list ends with no units', { [LEG]: { data: [] } }, [UNID, SINC, LEG], []],
    ['legacy data that is not a list counts as no units', { [LEG]: { data: { x: 1 } } }, [UNID, SINC, LEG], []],
    ['every source fails', {}, [UNID, SINC, LEG], []],
  ];
  for (const [nome, r, esperados, unidades] of casos) {
    const res = await carregarUnidades(r);
    assert.deepEqual(pedidos.map(nomePedido), esperados, nome);
    assert.deepEqual(res.unidades, unidades, nome);
    assert.deepEqual([res.carregando[0], res.carregando.at(-1)], [true, false], `${nome}: loading flag set, then cleared`);
  }
  assert.equal(pedidos.at(-1).__legado, true, 'the legacy request goes to the legacy endpoint');
  assert.ok(aberto.consola.some((l) => l.startsWith('Lista de unidades inválida')));
});

test('panel list: none without the stored password; the credentials as usuario and senha', async () => {
  const { pagina } = aberto;
  const carregar = async (config, r) => {
    respostas = r;
    pedidos.length = 0;
    await pagina.evaluate((c) => { Object.assign(globalThis.__painel.config(), c); globalThis.__painel.oferecer({ paineis: [{ nome: 'velho' }] }); }, config);
    await pagina.evaluate(() => PAINEL.carregarPaineis());
    return pagina.evaluate(() => globalThis.__painel.overlay().paineis);
  };
  const lista = [{ nome: 'Recepção', unidade_saude: 'UBS Centro', url_slug: 'sala' }];
  assert.deepEqual(await carregar({ slug: 'demo', user: 'op', pass: null }, {}), []);
  assert.deepEqual(pedidos, []);
  assert.deepEqual(await carregar({ pass: 's3' }, { LISTAR_PAINEIS: { success: true, paineis: lista } }), lista);
  const { __legado, ...corpo } = pedidos[0];
  assert.deepEqual(corpo, { acao: 'LISTAR_PAINEIS', slug: 'demo', usuario: 'op', senha: 's3' });
  assert.equal(__legado, false);
  assert.deepEqual(await carregar({}, { LISTAR_PAINEIS: { success: true } }), []);
  assert.deepEqual(await carregar({}, { LISTAR_PAINEIS: { success: false, paineis: lista } }), []);
  assert.deepEqual(await pagina.evaluate(() => globalThis.__painel.overlay().carregandoPaineis), false);
});

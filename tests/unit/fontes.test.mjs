// The walk through the cloud's sources: the order they are asked in, and
// when the next one is asked.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fontesEmOrdem, percorrerFontes } from '../../panel/lib/fontes.js';

test('the sources go current, synchronised, legacy; the next is asked while the rule calls for it', async () => {
  assert.deepEqual(fontesEmOrdem('demo', 'UNIDADES').map((f) => `${f.endpoint} ${f.corpo.acao} ${f.corpo.tipo ?? '-'}`), [
    'nova LER_DADOS_PAINEL UNIDADES', 'nova OBTER_DADOS_TABELA_SINCRONIZADOS -', 'legada ler_dados_painel UNIDADES',
  ]);
  const casos = [
    ['the first usable reading ends the walk', [null, 'b', 'c'], undefined, [null, 'b']],
    ['nothing usable: every source is asked', [null, '', null], undefined, [null, '', null]],
    ['a rule of its own', ['a', 'b', 'c'], (lidos) => lidos.length < 2, ['a', 'b']],
  ];
  for (const [nome, respostas, seguir, esperado] of casos) {
    const pedidos = [];
    const lidos = await percorrerFontes(fontesEmOrdem('demo', 'ATENDIMENTOS'), {
      pedir: async (f) => {
        pedidos.push(f.corpo.acao);
        return respostas[pedidos.length - 1];
      },
      ler: (r, i) => (i === pedidos.length - 1 ? r : 'fora de ordem'),
      seguir,
    });
    assert.deepEqual(lidos, esperado, nome);
    assert.equal(pedidos.length, esperado.length, nome);
  }
});

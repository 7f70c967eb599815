import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tipoDadoHistorico } from '../../panel/lib/historico.js';

test('history data type: unit key from the panel unit, the chosen unit, or GERAL', () => {
  const casos = [
    ['Centro de Saúde', null, 'HISTORICO_CENTRO_DE_SA_DE'],
    ['UBS Vila Nova', 'Outra', 'HISTORICO_UBS_VILA_NOVA'],
    [null, null, 'HISTORICO_GERAL'],
    ['', '', 'HISTORICO_GERAL'],
    [null, 'São José', 'HISTORICO_S_O_JOS_'],
    ['', 'ubs 2', 'HISTORICO_UBS_2'],
    ['UBS 🏥 Sul', null, 'HISTORICO_UBS____SUL'],
    ['𝐀', null, 'HISTORICO___'],
    ['a-b.c', null, 'HISTORICO_A_B_C'],
  ];
  for (const [painel, escolhida, esperado] of casos) assert.equal(tipoDadoHistorico(painel, escolhida), esperado, `${painel} / ${escolhida}`);
});

// How an answer to the panel-configuration request is taken, and the
// diagnosis line about the configuration in force.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desfechoCargaPainel, motivoFalha, textoCargaPainel } from '../../panel/lib/carga-painel.js';
import { respostaFalha } from '../../panel/lib/http.js';

test('a readable answer decides: a configuration applies, none or a refusal gives the defaults; no readable answer decides nothing', () => {
  const casos = [
    [{ success: true, painel: { nome: 'Sala' } }, 'aplicar'],
    [{ success: '1', painel: {} }, 'aplicar'],
    [{ success: true, painel: null }, 'sem-config'],
    [{ success: true }, 'sem-config'],
    [{ success: true, painel: 'Sala' }, 'falha'],
    [respostaFalha('sem resposta em 10 s (tempo esgotado)'), 'falha'],
    [respostaFalha('Failed to fetch'), 'falha'],
    [respostaFalha('Unexpected token < in JSON at position 0'), 'falha'],
    [{ success: false, error: 'sem resposta em 10 s (tempo esgotado)' }, 'nao-encontrado'],
    [{ success: false, msg: 'Painel não encontrado' }, 'nao-encontrado'],
    [{ success: 0, painel: { nome: 'Sala' } }, 'nao-encontrado'],
    [{ painel: { nome: 'Sala' } }, 'nao-encontrado'],
    [null, 'falha'],
    [[], 'falha'],
    ['texto', 'falha'],
  ];
  for (const [r, esperado] of casos) assert.equal(desfechoCargaPainel(r), esperado, JSON.stringify(r));
  assert.deepEqual(
    [{ success: false, error: 'Failed to fetch' }, { success: false, msg: 'Painel não encontrado' }, { success: false }, { success: true, painel: 1 }, null]
      .map(motivoFalha),
    ['Failed to fetch', 'Painel não encontrado', 'resposta sem sucesso', 'resposta sem configuração utilizável', 'resposta vazia'],
  );
});

test('the diagnosis line says which configuration is in force and why', () => {
  const h = (hh, mm) => new Date(2026, 0, 5, hh, mm, 0).getTime();
  const casos = [
    [{ estado: 'carregada', carregadaEm: h(9, 0) }, true, 'carregada do servidor às 09:00:00'],
    [{ estado: 'mantida', carregadaEm: h(9, 0), falhaEm: h(9, 1), erro: 'Failed to fetch' }, true,
      'mantida a carregada às 09:00:00; a recarga das 09:01:00 falhou: Failed to fetch'],
    [{ estado: 'padrao', carregadaEm: null, falhaEm: h(9, 2), erro: 'x' }, true, 'padrão: a carga das 09:02:00 falhou: x'],
    [{ estado: 'sem-config', carregadaEm: null }, true, 'padrão: o servidor não tem configuração para este painel'],
    [{ estado: 'carregada', carregadaEm: h(9, 0) }, false, 'padrão (modo livre)'],
    [null, true, '—'],
  ];
  for (const [carga, escolhido, esperado] of casos) assert.equal(textoCargaPainel(carga, escolhido), esperado);
});

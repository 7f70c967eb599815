// The API tester's blocks, cuts and log lines.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  sondaLerDados, sondaSincronizados, sondaLegado, cortar, juntarBlocos, resumoSincronizados, linhaInicioTeste,
} from '../../panel/lib/teste-api.js';

const FALHA = { success: false, error: 'Failed to fetch' };

test('an unreachable server gives three blocks with "?" counts and warn lines', () => {
  const b1 = sondaLerDados(FALHA, 12);
  const b2 = sondaSincronizados(FALHA, 3);
  const b3 = sondaLegado(FALHA, 0);
  assert.equal(b1.bloco, `▶ LER_DADOS_PAINEL (12ms)\n{\n  "success": false,\n  "error": "Failed to fetch"\n}\n`);
  assert.equal(b1.log, 'LER_DADOS_PAINEL → success=false, items=?');
  assert.equal(b2.bloco, '▶ OBTER_DADOS_TABELA_SINCRONIZADOS (3ms)\n{\n  "success": false,\n  "atendimentos": "?",\n  "unidades": "?"\n}\nPrimeiro paciente:\nnull\n');
  assert.equal(b2.log, 'OBTER_DADOS → success=false, atendimentos=?');
  assert.equal(b3.bloco, '▶ sincronizar.php ler_dados_painel (0ms)\nsuccess=false, items=?\n');
  assert.equal(b3.log, 'sincronizar.php → items=?');
  assert.deepEqual([b1, b2, b3].map((b) => b.tipo), ['warn', 'warn', 'warn']);
  const junto = juntarBlocos([b1.bloco, b2.bloco, b3.bloco]);
  assert.equal(junto.split('\n\n').length, 3, 'an empty line separates the blocks');
});

test('success text, counts and kinds for odd answers', () => {
  const casos = [
    // answer, probe-1 log line, kind
    [{ success: true, data: [1, 2] }, 'LER_DADOS_PAINEL → success=true, items=2', 'success'],
    [{ success: true, data: { a: 1 } }, 'LER_DADOS_PAINEL → success=true, items=?', 'success'],
    [{ data: [] }, 'LER_DADOS_PAINEL → success=undefined, items=0', 'warn'],
    [null, 'LER_DADOS_PAINEL → success=undefined, items=?', 'warn'],
    [{ success: 1, data: 'x' }, 'LER_DADOS_PAINEL → success=1, items=?', 'success'],
  ];
  for (const [r, linha, tipo] of casos) {
    const b = sondaLerDados(r, 1);
    assert.equal(b.log, linha);
    assert.equal(b.tipo, tipo);
  }
  assert.equal(sondaLegado({ success: true, data: 'nao-lista' }, 1).log, 'sincronizar.php → items=?');
});

test('probe 2: the summary keeps the answer order and leaves absent members out', () => {
  assert.deepEqual(resumoSincronizados({ success: true, dados: { atendimentos: [{}, {}], unidades: 'x' }, msg: 'ok' }),
    { success: true, atendimentos: 2, unidades: '?', msg: 'ok' });
  const r = { success: true, dados: { atendimentos: [{ nome: 'JOSÉ', n: 1 }] } };
  const b = sondaSincronizados(r, 5);
  assert.match(b.bloco, /"atendimentos": 1,\n {2}"unidades": "\?"\n\}\nPrimeiro paciente:\n\{\n {2}"nome": "JOSÉ",/);
  assert.ok(!b.bloco.includes('"msg"'));
  assert.equal(b.log, 'OBTER_DADOS → success=true, atendimentos=1');
  assert.equal(sondaSincronizados({ success: true, dados: { atendimentos: [] } }, 1).bloco.split('\n')[7], 'null');
});

test('cuts: 500 characters of the first answer, 400 of the first patient, no mark', () => {
  const longo = { success: true, data: [{ texto: 'a'.repeat(2000) }] };
  const b1 = sondaLerDados(longo, 1).bloco;
  const corpo = b1.split('\n').slice(1).join('\n');
  assert.equal(corpo.length, 500 + 1, '500 characters then the closing line break');
  assert.ok(JSON.stringify(longo, null, 2).startsWith(corpo.slice(0, -1)));
  const b2 = sondaSincronizados({ success: true, dados: { atendimentos: [{ t: 'b'.repeat(900) }] } }, 1).bloco;
  const paciente = b2.split('Primeiro paciente:\n')[1];
  assert.equal(paciente.length, 400 + 1);
  assert.equal(cortar('😀😀😀', 2), '😀😀', 'an emoji is never split');
  assert.equal(cortar('abc', 10), 'abc');
});

test('start line', () => {
  assert.equal(linhaInicioTeste('demo'), "🧪 Testando API com slug='demo'...");
});

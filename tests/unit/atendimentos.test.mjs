// Attendance answers: the alternative-form mapping, which answers are
// candidates, the richest-answer choice and the refresh's log line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  mapearAlternativo, candidatoCanonico, candidatoSincronizados, precisaLegado, ordenarCandidatos, resumo, linhaSync,
} from '../../panel/lib/atendimentos.js';

const CAMPOS = ['id_atendimento', 'nome_paciente', 'nome_profissional', 'cbo', 'unidade_saude', 'status_atendimento',
  'tipo_atendimento', 'local_atendimento', 'classificacao_risco', 'prioridade_risco', 'idade', 'sexo', 'destino', 'dt_inicio'];

test('alternative form: first true-like member, else the last member unchanged', () => {
  // [source record, expected subset of the canonical record]
  const casos = [
    [{ id: 0, id_atendimento: 77 }, { id_atendimento: 77 }],
    [{ id: 5, id_atendimento: 77 }, { id_atendimento: 5 }],
    [{ id: 0, id_atendimento: 0 }, { id_atendimento: 0 }],
    [{ id: 0 }, { id_atendimento: undefined }],
    [{ status: '', status_atendimento: 'AGUARDANDO' }, { status_atendimento: 'AGUARDANDO' }],
    [{ status: 'EM ESCUTA', status_atendimento: 'AGUARDANDO' }, { status_atendimento: 'EM ESCUTA' }],
    [{ status: null, status_atendimento: '' }, { status_atendimento: '' }],
    [{ paciente_nome: 'Ana', nome_paciente: 'X' }, { nome_paciente: 'Ana' }],
    [{ profissional_nome: false, nome_profissional: 'Dr. B' }, { nome_profissional: 'Dr. B' }],
    [{ nome_cbo: 'Médico', profissional_cbo: '225125' }, { cbo: 'Médico' }],
    [{ cbo: '', nome_cbo: '', profissional_cbo: '' }, { cbo: '' }],
    [{ unidade_nome: 'UBS Centro', unidade_saude: 'Y' }, { unidade_saude: 'UBS Centro' }],
    [{ tipo: 'CRM' }, { tipo_atendimento: 'CRM' }],
    [{ local: 'Sala 2' }, { local_atendimento: 'Sala 2' }],
    [{ prioridade_risco: 0, idade: 0, sexo: null }, { prioridade_risco: 0, idade: 0, sexo: null }],
  ];
  for (const [origem, esperado] of casos) {
    const r = mapearAlternativo(origem);
    assert.deepEqual(Object.keys(r), CAMPOS, 'exactly the 14 canonical members');
    for (const [k, v] of Object.entries(esperado)) assert.equal(r[k], v, `${JSON.stringify(origem)} → ${k}`);
  }
});

test('alternative form: a true-like date gives local midnight of that day, whatever dt_inicio holds', () => {
  assert.equal(mapearAlternativo({ data: '2026-12-14', dt_inicio: '2026-12-14T09:31:00' }).dt_inicio, '2026-12-14T00:00:00');
  assert.equal(mapearAlternativo({ data: '', dt_inicio: '2026-12-14T09:31:00' }).dt_inicio, '2026-12-14T09:31:00');
  assert.equal(mapearAlternativo({}).dt_inicio, undefined);
  assert.equal(mapearAlternativo({ extra: 1 }).extra, undefined, 'other members are not carried');
});

test('canonical sources: success and a list make a candidate; non-records are left out', () => {
  const r1 = { id_atendimento: 1 };
  const casos = [
    [{ success: true, data: [] }, []],
    [{ success: 1, data: [r1] }, [r1]],
    [{ success: 'sim', data: [null, r1, 3, 'x', [r1], true] }, [r1]],
    [{ success: true, data: {} }, null],
    [{ success: true }, null],
    [{ success: false, data: [r1] }, null],
    [{ success: 0, data: [r1] }, null],
    [{ success: '', data: [r1] }, null],
    [{ data: [r1] }, null],
    [{ success: false, error: 'Failed to fetch' }, null],
    [null, null],
    ['texto', null],
    [[r1], null],
  ];
  for (const [resposta, dados] of casos) {
    const c = candidatoCanonico(resposta, 'LER_DADOS_PAINEL');
    assert.deepEqual(c, dados === null ? null : { dados, origem: 'LER_DADOS_PAINEL' }, JSON.stringify(resposta));
  }
  const lista = [r1];
  assert.equal(candidatoCanonico({ success: true, data: lista }, 'x').dados, lista, 'a clean list is used as delivered');
});

test('source 2: mapped list; a non-record element fails the whole source with a console warning', () => {
  const avisos = [];
  const saida = { warn: (...a) => avisos.push(a) };
  const ok = candidatoSincronizados({ success: true, dados: { atendimentos: [{ id: 3, status: 'AGUARDANDO' }] } }, saida);
  assert.equal(ok.origem, 'OBTER_DADOS_TABELA_SINCRONIZADOS');
  assert.equal(ok.dados[0].id_atendimento, 3);
  assert.deepEqual(candidatoSincronizados({ success: true, dados: { atendimentos: [] } }, saida).dados, []);
  for (const resposta of [
    { success: true, dados: null },
    { success: true },
    { success: true, dados: { atendimentos: {} } },
    { success: false, dados: { atendimentos: [] } },
    null,
  ]) assert.equal(candidatoSincronizados(resposta, saida), null, JSON.stringify(resposta));
  assert.equal(avisos.length, 0, 'a plain failure writes no warning');
  for (const ruim of [null, 7, 'x']) {
    assert.equal(candidatoSincronizados({ success: true, dados: { atendimentos: [{ id: 1 }, ruim] } }, saida), null);
  }
  assert.equal(avisos.length, 3);
  assert.equal(avisos[0][0], 'OBTER_DADOS_TABELA_SINCRONIZADOS falhou:');
  assert.equal(typeof avisos[0][1], 'string');
});

const cand = (origem, n) => ({ origem, dados: Array.from({ length: n }, (_, i) => ({ id_atendimento: i })) });

test('richest answer: most records first, ties in the order the sources were asked', () => {
  const casos = [
    [[cand('LER_DADOS_PAINEL', 5), cand('OBTER_DADOS_TABELA_SINCRONIZADOS', 8)],
      'OBTER_DADOS_TABELA_SINCRONIZADOS=8, LER_DADOS_PAINEL=5'],
    [[cand('LER_DADOS_PAINEL', 7), cand('OBTER_DADOS_TABELA_SINCRONIZADOS', 7)],
      'LER_DADOS_PAINEL=7, OBTER_DADOS_TABELA_SINCRONIZADOS=7'],
    [[cand('LER_DADOS_PAINEL', 0), cand('OBTER_DADOS_TABELA_SINCRONIZADOS', 0), cand('sincronizar.php', 0)],
      'LER_DADOS_PAINEL=0, OBTER_DADOS_TABELA_SINCRONIZADOS=0, sincronizar.php=0'],
    [[cand('LER_DADOS_PAINEL', 0), cand('sincronizar.php', 2)], 'sincronizar.php=2, LER_DADOS_PAINEL=0'],
  ];
  for (const [candidatos, texto] of casos) assert.equal(resumo(ordenarCandidatos(candidatos)), texto);
});

test('the legacy source is asked only while no candidate holds a record', () => {
  assert.equal(precisaLegado([]), true);
  assert.equal(precisaLegado([cand('a', 0), cand('b', 0)]), true);
  assert.equal(precisaLegado([cand('a', 0), cand('b', 1)]), false);
});

test('refresh log line and its kind', () => {
  assert.deepEqual(linhaSync(ordenarCandidatos([cand('LER_DADOS_PAINEL', 5), cand('OBTER_DADOS_TABELA_SINCRONIZADOS', 8)]), 6), {
    msg: '✓ OBTER_DADOS_TABELA_SINCRONIZADOS: 8 atendimentos · fila=6 · [OBTER_DADOS_TABELA_SINCRONIZADOS=8, LER_DADOS_PAINEL=5]',
    tipo: 'success',
  });
  assert.deepEqual(linhaSync([cand('LER_DADOS_PAINEL', 0)], 0), {
    msg: '✓ LER_DADOS_PAINEL: 0 atendimentos · fila=0 · [LER_DADOS_PAINEL=0]',
    tipo: 'warn',
  });
});

// A big city's day comes from both sources; when source 1 is as rich it is
// chosen, and source 2's records are never copied into the canonical form.
test("source 2's records are counted at once and mapped only when its list is read", () => {
  let lidos = 0;
  const registro = (id) => new Proxy({ id, status: 'AGUARDANDO' }, { get: (alvo, k) => { lidos++; return alvo[k]; } });
  const resposta = (n) => ({ success: true, dados: { atendimentos: Array.from({ length: n }, (_, i) => registro(i + 1)) } });
  const casos = [
    // [records of source 1, of source 2, the chosen one, whether source 2 is mapped]
    [3, 3, 'LER_DADOS_PAINEL', false],
    [4, 3, 'LER_DADOS_PAINEL', false],
    [2, 3, 'OBTER_DADOS_TABELA_SINCRONIZADOS', true],
  ];
  for (const [n1, n2, escolhido, mapeado] of casos) {
    lidos = 0;
    const ordenados = ordenarCandidatos([cand('LER_DADOS_PAINEL', n1), candidatoSincronizados(resposta(n2))]);
    const { msg } = linhaSync(ordenados, 0);
    assert.match(msg, new RegExp(`^✓ ${escolhido}: ${Math.max(n1, n2)} atendimentos`));
    assert.equal(lidos, 0, 'counting reads no record');
    const dados = ordenados[0].dados;
    assert.equal(lidos > 0, mapeado, `${n1}/${n2}`);
    if (mapeado) {
      assert.deepEqual(dados.map((a) => a.id_atendimento), [1, 2, 3]);
      const vezes = lidos;
      assert.equal(ordenados[0].dados, dados, 'mapped once');
      assert.equal(lidos, vezes);
    }
  }
});

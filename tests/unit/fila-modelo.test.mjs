// The waiting-queue model: final statuses, unit filter and its relaxation,
// priority and arrival order, the counts and the diagnosis.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  prioridade, listaOrdenada, filtroRelaxado, stats, diagnostico, calcularFila, textoFiltroUnidade,
} from '../../panel/lib/fila.js';
import { classificarStatus } from '../../panel/lib/status.js';

const semFiltro = [{}, {}];
const porPainel = (u) => [{ unidade_saude: u }, {}];
const porConfig = (u) => [{}, { unidadeNome: u }];
const ids = (lista) => lista.map((p) => p.id_atendimento);

test('final statuses are compared upper-cased and trimmed, accents included', () => {
  const casos = [
    ['ATENDIMENTO REALIZADO', true],
    ['  atendimento realizado ', true],
    ['Não aguardou atendimento', true],
    ['NAO AGUARDOU ATENDIMENTO', false],
    ['desistiu', true],
    ['DESISTIU DO ATENDIMENTO', false],
    ['AGUARDANDO', false],
    ['', false],
    [undefined, false],
    [null, false],
  ];
  for (const [status, final] of casos) assert.equal(classificarStatus(status).final, final, JSON.stringify(status));
});

test('priority is the leading integer of the value as text, 1 when none or zero', () => {
  const casos = [
    [3, 3], ['2', 2], ['3.7', 3], [3.7, 3], ['3abc', 3], [' 4', 4], ['+5', 5], [-2, -2], ['-2', -2],
    [0, 1], ['0', 1], [undefined, 1], [null, 1], ['', 1], ['abc', 1], ['x3', 1], [true, 1], [1e21, 1],
  ];
  for (const [v, esperado] of casos) assert.equal(prioridade(v), esperado, JSON.stringify(v));
});

test('queue order: priority first, then start time, records without start first, stable', () => {
  const pacientes = [
    { id_atendimento: 'menos', prioridade_risco: -1, dt_inicio: '2026-01-01T07:00:00' },
    { id_atendimento: 'zero', prioridade_risco: 0, dt_inicio: '2026-01-01T08:30:00' },
    { id_atendimento: 'tres', prioridade_risco: 3, dt_inicio: '2026-01-01T09:00:00' },
    { id_atendimento: 'ausente', dt_inicio: '2026-01-01T08:00:00' },
    { id_atendimento: 'dois', prioridade_risco: '2', dt_inicio: '2026-01-01T06:00:00' },
    { id_atendimento: 'sem-dt-a', prioridade_risco: 1 },
    { id_atendimento: 'igual-1', prioridade_risco: 1, dt_inicio: '2026-01-01T08:00:00' },
    { id_atendimento: 'sem-dt-b', prioridade_risco: '1' },
  ];
  const copia = [...pacientes];
  assert.deepEqual(ids(listaOrdenada(pacientes, ...semFiltro)),
    ['tres', 'dois', 'sem-dt-a', 'sem-dt-b', 'ausente', 'igual-1', 'zero', 'menos']);
  assert.deepEqual(pacientes, copia, 'the list itself is not reordered');
  assert.notEqual(listaOrdenada(pacientes, ...semFiltro), pacientes);
});

test('unit filter: panel unit beats the settings unit; trimmed and case-folded in the queue', () => {
  assert.equal(textoFiltroUnidade({ unidade_saude: 'A' }, { unidadeNome: 'B' }), 'A');
  assert.equal(textoFiltroUnidade({ unidade_saude: '' }, { unidadeNome: 'B' }), 'B');
  assert.equal(textoFiltroUnidade({ unidade_saude: null }, { unidadeNome: null }), '');
  const pacientes = [
    { id_atendimento: 1, unidade_saude: '  ubs centro ', status_atendimento: 'AGUARDANDO' },
    { id_atendimento: 2, unidade_saude: 'UBS Vila Nova', status_atendimento: 'AGUARDANDO' },
    { id_atendimento: 3, unidade_saude: 'UBS Centro', status_atendimento: 'DESISTIU' },
  ];
  for (const entradas of [porPainel('UBS Centro'), porConfig(' UBS CENTRO')]) {
    assert.deepEqual(ids(listaOrdenada(pacientes, ...entradas)), [1]);
    assert.equal(filtroRelaxado(pacientes, ...entradas), false);
  }
});

test('relaxation: a unit matching no unfinished record shows every unfinished record', () => {
  const pacientes = [
    { id_atendimento: 1, unidade_saude: 'UBS Vila Nova', status_atendimento: 'AGUARDANDO' },
    { id_atendimento: 2, unidade_saude: 'UBS Centro', status_atendimento: 'ATENDIMENTO REALIZADO' },
    { id_atendimento: 3, unidade_saude: 'UBS Sul', status_atendimento: 'EM ESCUTA' },
  ];
  const e = porPainel('UBS Centro');
  assert.deepEqual(ids(listaOrdenada(pacientes, ...e)), [1, 3]);
  assert.equal(filtroRelaxado(pacientes, ...e), true);
  // The counts follow the relaxed queue: both unfinished records of UBS Sul.
  assert.deepEqual(stats(pacientes, ...e), contar(listaOrdenada(pacientes, ...e)));
  // The diagnosis looks at every record's unit, finished or not.
  assert.equal(diagnostico(pacientes, ...e).bate_unidade, true);
  assert.equal(diagnostico(pacientes, ...porPainel('UBS Leste')).bate_unidade, false);
  assert.deepEqual(calcularFila(pacientes, ...e), { fila: listaOrdenada(pacientes, ...e), relaxado: true });

  const soFinais = [{ unidade_saude: 'UBS Sul', status_atendimento: 'DESISTIU' }];
  assert.deepEqual(listaOrdenada(soFinais, ...e), []);
  assert.equal(filtroRelaxado(soFinais, ...e), false, 'no unfinished record: nothing to relax');
  assert.equal(filtroRelaxado(pacientes, ...semFiltro), false, 'no filter: never relaxed');
});

test('a unit filter of spaces filters nothing but still reports relaxation', () => {
  const pacientes = [
    { id_atendimento: 1, unidade_saude: 'UBS Sul', status_atendimento: 'AGUARDANDO' },
    { id_atendimento: 2, unidade_saude: 'UBS Norte', status_atendimento: 'AGUARDANDO' },
  ];
  const e = porPainel('   ');
  assert.deepEqual(ids(listaOrdenada(pacientes, ...e)), [1, 2]);
  assert.equal(filtroRelaxado(pacientes, ...e), true);
  assert.equal(filtroRelaxado([...pacientes, { unidade_saude: ' ' }], ...e), false);
  assert.equal(diagnostico(pacientes, ...e).bate_unidade, 'N/A');
  assert.equal(diagnostico(pacientes, ...e).unidade_filtro, '   ');
});

test('stats count the queue: its unit matching, relaxation and final statuses; AGUARDANDO before the call statuses', () => {
  const pacientes = [
    { unidade_saude: 'UBS Centro', status_atendimento: 'AGUARDANDO' },
    { unidade_saude: 'UBS Centro', status_atendimento: 'aguardando em atendimento' },
    { unidade_saude: 'UBS Centro', status_atendimento: 'EM ESCUTA' },
    { unidade_saude: 'UBS Centro', status_atendimento: 'Em Atendimento' },
    { unidade_saude: 'UBS Centro', status_atendimento: 'ATENDIMENTO REALIZADO' },
    { unidade_saude: 'UBS Centro' },
    { unidade_saude: 'ubs centro', status_atendimento: 'AGUARDANDO' },
    { unidade_saude: ' UBS Centro', status_atendimento: 'AGUARDANDO' },
    { unidade_saude: 'UBS Sul', status_atendimento: 'EM ESCUTA' },
    { unidade_saude: 'UBS Sul', status_atendimento: 'AGUARDANDO' },
  ];
  // [filter, expected counts]: letter case and surrounding spaces match as in the queue
  const casos = [
    [porPainel('UBS Centro'), { aguardando: 4, emAtendimento: 2 }],
    [porPainel('ubs centro'), { aguardando: 4, emAtendimento: 2 }],
    [porConfig('  UBS CENTRO '), { aguardando: 4, emAtendimento: 2 }],
    [porPainel('UBS Sul'), { aguardando: 1, emAtendimento: 1 }],
    [porPainel('UBS Leste'), { aguardando: 5, emAtendimento: 3 }], // relaxed: every unfinished record
    [semFiltro, { aguardando: 5, emAtendimento: 3 }],
  ];
  for (const [e, esperado] of casos) {
    assert.deepEqual(stats(pacientes, ...e), esperado, JSON.stringify(e));
    assert.deepEqual(stats(pacientes, ...e), contar(listaOrdenada(pacientes, ...e)), JSON.stringify(e));
  }
});

/** The counts worked out by hand from a queue. */
function contar(fila) {
  const s = (p) => String(p.status_atendimento ?? '').toUpperCase();
  const aguardando = fila.filter((p) => s(p).includes('AGUARDANDO')).length;
  const emAtendimento = fila.filter((p) => !s(p).includes('AGUARDANDO') && /EM ATENDIMENTO|EM ESCUTA/.test(s(p))).length;
  return { aguardando, emAtendimento };
}

test('diagnosis record', () => {
  const pacientes = [
    { unidade_saude: 'UBS Centro', status_atendimento: ' aguardando ' },
    { unidade_saude: ' ubs centro', status_atendimento: 'DESISTIU' },
    { unidade_saude: '', status_atendimento: '' },
    { status_atendimento: '  ' },
    { unidade_saude: 'UBS Centro', status_atendimento: 'AGUARDANDO' },
    { unidade_saude: 'UBS Sul', status_atendimento: '42' },
  ];
  const d = diagnostico(pacientes, ...porConfig('UBS CENTRO '));
  assert.deepEqual({ ...d, status_distintos: [...d.status_distintos] }, {
    total_pacientes: 6,
    na_fila: 2,
    filtrados: 4,
    unidade_filtro: 'UBS CENTRO ',
    unidades_distintas_nos_dados: ['UBS Centro', ' ubs centro', 'UBS Sul'],
    status_distintos: [['AGUARDANDO', 2], ['DESISTIU', 1], ['SEM_STATUS', 2], ['42', 1]],
    bate_unidade: true,
  });
  const livre = diagnostico(pacientes, ...semFiltro);
  assert.equal(livre.unidade_filtro, '(nenhum — todas)');
  assert.equal(livre.bate_unidade, 'N/A');
  assert.equal(livre.na_fila, 5);
  assert.equal(diagnostico([], ...porPainel('X')).bate_unidade, false);
});

test('queue order agrees with a plain collation sort on mixed start-time forms', () => {
  const formas = ['2026-12-15T08:00:00', '2026-12-15T07:59:59', '2026-12-14T23:00:00', '2026-12-15 08:00:00',
    '2026-12-15', '', 'ontem', 'Ontem', '2026-12-15T08:00:00Z', '10/12/2026'];
  let s = 7;
  const aleatorio = () => (s = (s * 1103515245 + 12345) % 2147483648) / 2147483648;
  const pacientes = Array.from({ length: 400 }, (_, i) => ({
    id_atendimento: i,
    prioridade_risco: Math.floor(aleatorio() * 3),
    dt_inicio: formas[Math.floor(aleatorio() * formas.length)],
  }));
  const colacao = new Intl.Collator().compare;
  const referencia = pacientes
    .map((p, i) => ({ p, i }))
    .sort((a, b) => prioridade(b.p.prioridade_risco) - prioridade(a.p.prioridade_risco)
      || colacao(a.p.dt_inicio, b.p.dt_inicio) || a.i - b.i)
    .map((x) => x.p.id_atendimento);
  assert.deepEqual(ids(listaOrdenada(pacientes, ...semFiltro)), referencia);
});

test('anything in the list that is not a record is passed over', () => {
  const pacientes = [null, 3, atendimentoSimples(1), undefined, 'x', atendimentoSimples(2)];
  assert.deepEqual(ids(listaOrdenada(pacientes, ...semFiltro)), [1, 2]);
  assert.deepEqual(stats(pacientes, ...semFiltro), { aguardando: 2, emAtendimento: 0 });
  assert.equal(diagnostico(pacientes, ...semFiltro).na_fila, 2);
});

function atendimentoSimples(id) {
  return { id_atendimento: id, status_atendimento: 'AGUARDANDO', dt_inicio: `2026-12-15T08:0${id}:00` };
}

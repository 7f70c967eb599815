// Display helpers: wait texts, relative times, short statuses and classes,
// which parts a queue card shows, and the clock and date texts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  tempoEspera, relativeTime, statusCurto, ehGestante, classeRisco, classeTag, lerDataHora, partesDoCartao,
} from '../../panel/lib/formatos.js';
import { textoHora, textoData, nomesDoIntl, DIAS_SEMANA, MESES } from '../../panel/lib/datas.js';

const inicio = new Date(2026, 11, 15, 8, 0, 0).getTime();
const dt = '2026-12-15T08:00:00';
const s = 1000;
const min = 60 * s;

test('wait text from the start time (local) to now', () => {
  const casos = [
    [59 * s, 'agora'], [0, 'agora'], [60 * s, '1min'], [7 * min + 30 * s, '7min'], [59 * min + 59 * s, '59min'],
    [60 * min, '1h00'], [125 * min, '2h05'], [25 * 60 * min, '25h00'], [-1, 'agendado'],
  ];
  for (const [decorrido, texto] of casos) assert.equal(tempoEspera({ dt_inicio: dt }, inicio + decorrido), texto, String(decorrido));
  for (const ruim of [undefined, null, '', 'ontem', '2026-13-01T00:00:00', '2026-02-31T10:00:00', '2026-12-15T25:00:00']) {
    assert.equal(tempoEspera({ dt_inicio: ruim }, inicio), '—', JSON.stringify(ruim));
  }
});

test('start times: local without zone, a bare date is local midnight, zones honoured', () => {
  assert.equal(lerDataHora('2026-12-15T08:00:00'), inicio);
  assert.equal(lerDataHora('2026-12-15 08:00:00'), inicio);
  assert.equal(lerDataHora('2026-12-15T08:00'), inicio);
  assert.equal(lerDataHora('2026-12-15'), new Date(2026, 11, 15).getTime());
  assert.equal(lerDataHora('2026-12-15T08:00:00Z'), Date.UTC(2026, 11, 15, 8));
  assert.equal(lerDataHora('2026-12-15T08:00:00-03:00'), Date.UTC(2026, 11, 15, 11));
  assert.ok(Number.isNaN(lerDataHora({})));
});

test('relative time of a call', () => {
  const casos = [[0, 'agora'], [59, 'agora'], [60, 'há 1min'], [3599, 'há 59min'], [3600, 'há 1h'], [7300, 'há 2h'], [-0.5, 'agora'], [-5, 'agora']];
  for (const [seg, texto] of casos) assert.equal(relativeTime(inicio - seg * s, inicio), texto, String(seg));
});

test('short status', () => {
  const vinte = 'TRANSFERIDO PARA UPA';
  const casos = [
    [undefined, 'AGUARDANDO'], ['', 'AGUARDANDO'], [null, 'AGUARDANDO'],
    ['aguardando triagem', 'AGUARDANDO'], ['Em Atendimento', 'EM ATENDIMENTO'], ['EM ESCUTA', 'EM TRIAGEM'],
    ['ATENDIMENTO REALIZADO', 'CONCLUÍDO'], [vinte, vinte.slice(0, 14)], ['  x', '  X'],
    ['aguardando em atendimento', 'AGUARDANDO'], ['ção', 'ÇÃO'],
  ];
  for (const [status, texto] of casos) assert.equal(statusCurto(status), texto, JSON.stringify(status));
});

test('risk and tag classes, pregnancy', () => {
  const risco = [
    ['VERMELHO', 'risco-vermelho'], ['vermelha', 'risco-vermelho'], ['Laranja', 'risco-amarelo'], ['AMARELO', 'risco-amarelo'],
    ['verde', 'risco-verde'], ['AZUL', 'risco-verde'], ['NÃO CLASSIFICADO', 'risco-azul'], [undefined, 'risco-azul'],
    ['VERMELHO/AMARELO', 'risco-vermelho'],
  ];
  for (const [r, c] of risco) assert.equal(classeRisco({ classificacao_risco: r }), c, String(r));
  const tag = [
    ['em atendimento', 'bg-vermelho'], ['EM ESCUTA', 'bg-vermelho'], ['AGUARDANDO', 'bg-amarelo'],
    ['AGUARDANDO EM ATENDIMENTO', 'bg-vermelho'], [undefined, 'bg-azul'], ['DESISTIU', 'bg-azul'],
  ];
  for (const [st, c] of tag) assert.equal(classeTag({ status_atendimento: st }), c, String(st));
  assert.equal(ehGestante({ status_atendimento: 'aguardando - gestante' }), true);
  assert.equal(ehGestante({ classificacao_risco: 'Gestante' }), true);
  assert.equal(ehGestante({ status_atendimento: 'AGUARDANDO', classificacao_risco: 'VERDE' }), false);
  assert.equal(ehGestante({}), false);
});

test('parts of a queue card: badges and chips', () => {
  const casos = [
    [{ idade: 60 }, { idoso: true, idade: true }],
    [{ idade: '72' }, { idoso: true, idade: true }],
    [{ idade: 59 }, { idoso: false, idade: true }],
    [{ idade: 0 }, { idoso: false, idade: false }],
    [{ idade: '0' }, { idoso: false, idade: false }],
    [{}, { idoso: false, idade: false }],
    [{ classificacao_risco: 'NÃO CLASSIFICADO' }, { risco: false }],
    [{ classificacao_risco: 'não classificado' }, { risco: true }],
    [{ classificacao_risco: 'AZUL' }, { risco: true }],
    [{ classificacao_risco: '' }, { risco: false }],
    [{ tipo_atendimento: 'CRM' }, { tipo: true }],
    [{ tipo_atendimento: '' }, { tipo: false }],
    [{ status_atendimento: 'GESTANTE' }, { gestante: true }],
  ];
  for (const [p, esperado] of casos) {
    const partes = partesDoCartao(p);
    for (const [k, v] of Object.entries(esperado)) assert.equal(partes[k], v, `${JSON.stringify(p)} ${k}`);
  }
});

test('clock text and the pt-BR date', () => {
  assert.equal(textoHora(new Date(2026, 0, 5, 7, 3, 9).getTime()), '07:03:09');
  assert.equal(textoHora(new Date(2026, 0, 5, 23, 59, 59).getTime()), '23:59:59');
  const casos = [
    [new Date(2026, 11, 13, 12), 'domingo, 13 de dezembro'],
    [new Date(2026, 2, 3, 0, 0, 1), 'terça-feira, 03 de março'],
    [new Date(2027, 0, 1, 23, 59), 'sexta-feira, 01 de janeiro'],
  ];
  for (const [d, texto] of casos) {
    assert.equal(textoData(d.getTime()), texto);
    assert.equal(textoData(d.getTime(), { dias: DIAS_SEMANA, meses: MESES }), texto, 'our own tables');
  }
});

test('weekday and month names: from Intl when it has pt-BR, the same as our tables; else none', () => {
  const doIntl = nomesDoIntl(Intl);
  assert.deepEqual(doIntl, { dias: [...DIAS_SEMANA], meses: [...MESES] });
  // The same date formatted whole by Intl agrees with ours.
  const d = new Date(2026, 11, 13, 12);
  const intl = new Intl.DateTimeFormat('pt-BR', { weekday: 'long', day: '2-digit', month: 'long' }).format(d).toLowerCase();
  assert.equal(textoData(d.getTime()), intl);
  const semPtBr = { DateTimeFormat: Object.assign(function () {}, { supportedLocalesOf: () => [] }) };
  assert.equal(nomesDoIntl(semPtBr), null);
  assert.equal(nomesDoIntl(undefined), null);
  const quebrado = { DateTimeFormat: Object.assign(function () { throw new Error('x'); }, { supportedLocalesOf: () => ['pt-BR'] }) };
  assert.equal(nomesDoIntl(quebrado), null);
});

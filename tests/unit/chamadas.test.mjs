// Call detection from successive refreshes, the history and its upload key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { detectarChamadas, historicoCom, itemChamada, dadosHistorico } from '../../panel/lib/chamadas.js';
import { normalizarStatus } from '../../panel/lib/status.js';

const destino = () => 'Sala 1';
const at = (id, status, extra = {}) => ({ id_atendimento: id, status_atendimento: status, nome_paciente: `P${id}`, ...extra });

/** Runs refreshes one after the other on one cache; names of the calls per refresh. */
function rodadas(...respostas) {
  const cache = new Map();
  return { cache, chamadas: respostas.map((lista) => detectarChamadas(lista, cache, destino).map((i) => i.nome_paciente)) };
}

test('a call is an attendance that has just entered a call status', () => {
  // [case, refreshes, calls per refresh]
  const casos = [
    ['first refresh queues every call in answer order',
      [[at(1, 'EM ATENDIMENTO'), at(2, 'AGUARDANDO'), at(3, 'EM ESCUTA'), at(4, 'EM ATENDIMENTO')]], [['P1', 'P3', 'P4']]],
    ['same status again is not a call', [[at(1, 'EM ATENDIMENTO')], [at(1, 'EM ATENDIMENTO')]], [['P1'], []]],
    ['AGUARDANDO, EM ESCUTA, EM ATENDIMENTO, REALIZADO: two calls',
      [[at(1, 'AGUARDANDO')], [at(1, 'EM ESCUTA')], [at(1, 'EM ATENDIMENTO')], [at(1, 'ATENDIMENTO REALIZADO')]],
      [[], ['P1'], ['P1'], []]],
    ['leaving and returning calls again',
      [[at(1, 'EM ATENDIMENTO')], [at(1, 'AGUARDANDO')], [at(1, 'EM ATENDIMENTO')]], [['P1'], [], ['P1']]],
    ['lower case with blanks is a call status', [[at(1, '  em escuta ')], [at(1, 'EM ESCUTA')]], [['P1'], []]],
    ['further words, then exactly EM ATENDIMENTO, are two calls',
      [[at(1, 'EM ATENDIMENTO MEDICO')], [at(1, 'EM ATENDIMENTO')]], [['P1'], ['P1']]],
    ['id 42 as number then text is one attendance', [[at(42, 'EM ATENDIMENTO')], [at('42', 'EM ATENDIMENTO')]], [['P42'], []]],
    ['no id, empty id, id 0, null id: never a call',
      [[at(undefined, 'EM ATENDIMENTO'), at('', 'EM ATENDIMENTO'), at(0, 'EM ATENDIMENTO'), at(null, 'EM ESCUTA')]], [[]]],
    ['same id twice in one answer compares with the first',
      [[at(1, 'EM ESCUTA'), at(1, 'EM ESCUTA'), at(1, 'EM ATENDIMENTO')]], [['P1', 'P1']]],
    ['a replayed older answer does not call again while the status is unchanged',
      [[at(1, 'EM ATENDIMENTO')], [at(1, 'EM ATENDIMENTO')], [at(1, 'EM ATENDIMENTO')]], [['P1'], [], []]],
    ['junk in the list is skipped', [[null, 'x', at(1, 'EM ESCUTA')]], [['P1']]],
    ['not a list', [undefined], [[]]],
  ];
  for (const [caso, respostas, esperado] of casos) assert.deepEqual(rodadas(...respostas).chamadas, esperado, caso);
});

test('the cache holds the normalised status of every record with an id', () => {
  const { cache } = rodadas([at(7, ' aguardando '), at('8', 'em escuta'), at(undefined, 'EM ESCUTA'), { id_atendimento: 9 }]);
  assert.deepEqual([...cache], [['7', 'AGUARDANDO'], ['8', 'EM ESCUTA'], ['9', '']]);
  assert.equal(normalizarStatus('ação em escuta '), 'AÇÃO EM ESCUTA');
});

test('call item: fields copied, category falls back to the type', () => {
  assert.deepEqual(
    itemChamada({ nome_paciente: 'Ana', nome_profissional: 'Rui', cbo: 'MEDICO', tipo_atendimento: 'CRM' }, 'D'),
    { nome_paciente: 'Ana', destino: 'D', nome_profissional: 'Rui', cbo: 'MEDICO' },
  );
  assert.deepEqual(itemChamada({ nome_paciente: null, cbo: '', tipo_atendimento: 'COREN' }, 'D'),
    { nome_paciente: null, destino: 'D', cbo: 'COREN' });
  assert.deepEqual(itemChamada({}, 'D'), { destino: 'D', cbo: '' });
  assert.deepEqual(itemChamada({ cbo: 225125 }, 'D').cbo, '225125');
});

test('the history keeps the ten newest, newest first', () => {
  let h = [];
  for (let i = 1; i <= 11; i++) h = historicoCom(h, { nome_paciente: `P${i}`, destino: 'X', cbo: '' }, i * 1000);
  assert.equal(h.length, 10);
  assert.equal(h[0].nome_paciente, 'P11');
  assert.equal(h[0].ts, 11000);
  assert.equal(h[9].nome_paciente, 'P2');
});

test('history upload entries: members in order, absent left out, null kept', () => {
  const dados = dadosHistorico([{ destino: 'X', cbo: '', nome_paciente: null, ts: 5, extra: 1 }]);
  assert.equal(JSON.stringify(dados), '[{"nome_paciente":null,"destino":"X","cbo":"","ts":5}]');
});

test('every changed status is reported, with the call item when the change is a new call', () => {
  const cache = new Map([['1', 'AGUARDANDO'], ['2', 'EM ATENDIMENTO']]);
  const mudancas = [];
  detectarChamadas(
    [at(1, 'em escuta'), at(2, 'EM ATENDIMENTO'), at(3, 'AGUARDANDO'), at(2, 'ATENDIMENTO REALIZADO'), at(null, 'EM ESCUTA')],
    cache,
    destino,
    (chave, status, item) => mudancas.push([chave, status, item?.nome_paciente ?? null]),
  );
  assert.deepEqual(mudancas, [
    ['1', 'EM ESCUTA', 'P1'],
    ['3', 'AGUARDANDO', null],
    ['2', 'ATENDIMENTO REALIZADO', null],
  ]);
});

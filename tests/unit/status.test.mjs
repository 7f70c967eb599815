// The status classifier: every status the cloud sends, in the spellings it
// sends them (case, end spaces, accents, extra words), and what each says to
// the queue, the counts, the call detection, the tag and the destination.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { classificarStatus, normalizarStatus, STATUS, STATUS_FINAIS } from '../../panel/lib/status.js';
import { statusCurto, classeTag, ehGestante } from '../../panel/lib/formatos.js';

// The questions, in this order: aguardando, emAtendimento, emEscuta, chamada,
// escuta, realizado, final, gestante.
const PERGUNTAS = ['aguardando', 'emAtendimento', 'emEscuta', 'chamada', 'escuta', 'realizado', 'final', 'gestante'];
const sim = (...quais) => PERGUNTAS.map((q) => quais.includes(q));

test('each status in each spelling answers the same questions', () => {
  // [status as sent, normalised text, the questions answered yes]
  const casos = [
    ['AGUARDANDO', 'AGUARDANDO', sim('aguardando')],
    ['aguardando', 'AGUARDANDO', sim('aguardando')],
    ['  Aguardando ', 'AGUARDANDO', sim('aguardando')],
    ['AGUARDANDO - GESTANTE', 'AGUARDANDO - GESTANTE', sim('aguardando', 'gestante')],
    ['aguardando - gestante', 'AGUARDANDO - GESTANTE', sim('aguardando', 'gestante')],
    ['AGUARDANDO ESCUTA', 'AGUARDANDO ESCUTA', sim('aguardando', 'escuta')],
    ['EM ATENDIMENTO', 'EM ATENDIMENTO', sim('emAtendimento', 'chamada')],
    ['em atendimento', 'EM ATENDIMENTO', sim('emAtendimento', 'chamada')],
    [' Em Atendimento\t', 'EM ATENDIMENTO', sim('emAtendimento', 'chamada')],
    ['EM  ATENDIMENTO', 'EM  ATENDIMENTO', sim()],
    ['EM ESCUTA', 'EM ESCUTA', sim('emEscuta', 'chamada', 'escuta')],
    ['em escuta inicial', 'EM ESCUTA INICIAL', sim('emEscuta', 'chamada', 'escuta')],
    ['ESCUTA INICIAL', 'ESCUTA INICIAL', sim('escuta')],
    ['ATENDIMENTO REALIZADO', 'ATENDIMENTO REALIZADO', sim('realizado', 'final')],
    ['  atendimento realizado ', 'ATENDIMENTO REALIZADO', sim('realizado', 'final')],
    ['REALIZADO', 'REALIZADO', sim('realizado')],
    ['NÃO AGUARDOU ATENDIMENTO', 'NÃO AGUARDOU ATENDIMENTO', sim('final')],
    ['Não aguardou atendimento', 'NÃO AGUARDOU ATENDIMENTO', sim('final')],
    ['não aguardou atendimento', 'NÃO AGUARDOU ATENDIMENTO', sim('final')],
    // Accents count: without its tilde the status is another text.
    ['NAO AGUARDOU ATENDIMENTO', 'NAO AGUARDOU ATENDIMENTO', sim()],
    ['DESISTIU', 'DESISTIU', sim('final')],
    ['desistiu', 'DESISTIU', sim('final')],
    ['DESISTIU DO ATENDIMENTO', 'DESISTIU DO ATENDIMENTO', sim()],
    ['GESTANTE', 'GESTANTE', sim('gestante')],
    ['', '', sim()],
    ['   ', '', sim()],
    [undefined, '', sim()],
    [null, '', sim()],
    [42, '42', sim()],
  ];
  for (const [status, texto, respostas] of casos) {
    const st = classificarStatus(status);
    assert.equal(st.texto, texto, JSON.stringify(status));
    assert.equal(normalizarStatus(status), texto, JSON.stringify(status));
    assert.deepEqual(PERGUNTAS.map((q) => st[q]), respostas, JSON.stringify(status));
  }
});

test('every status named is recognised by its own name', () => {
  assert.deepEqual(Object.values(STATUS).map((s) => [s, classificarStatus(s).final]), [
    ['AGUARDANDO', false], ['EM ATENDIMENTO', false], ['EM ESCUTA', false],
    ['ATENDIMENTO REALIZADO', true], ['NÃO AGUARDOU ATENDIMENTO', true], ['DESISTIU', true],
  ]);
  assert.deepEqual(STATUS_FINAIS.filter((s) => !Object.values(STATUS).includes(s)), []);
});

test('the tag text and colour take the statuses in their own orders', () => {
  // [status, short text, tag class, pregnant]
  const casos = [
    ['aguardando', 'AGUARDANDO', 'bg-amarelo', false],
    [undefined, 'AGUARDANDO', 'bg-azul', false],
    ['  ', '  ', 'bg-azul', false],
    ['em atendimento', 'EM ATENDIMENTO', 'bg-vermelho', false],
    ['Em Escuta', 'EM TRIAGEM', 'bg-vermelho', false],
    // Both words: waiting first for the short text, the call first for the colour.
    ['AGUARDANDO EM ATENDIMENTO', 'AGUARDANDO', 'bg-vermelho', false],
    ['atendimento realizado', 'CONCLUÍDO', 'bg-azul', false],
    ['aguardando - gestante', 'AGUARDANDO', 'bg-amarelo', true],
    ['não aguardou atendimento', 'NÃO AGUARDOU A', 'bg-azul', false],
  ];
  for (const [status, curto, tag, gestante] of casos) {
    const p = { status_atendimento: status };
    assert.deepEqual([statusCurto(status), classeTag(p), ehGestante(p)], [curto, tag, gestante], JSON.stringify(status));
  }
});

// Destination room inferred from an attendance record. Every expected room
// is a text a reader checks against the rules by hand, never a copy of them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { obterDestino, ehNomeUnidade } from '../../panel/lib/destino.js';

// [the type as the health-record system sends it, the room it gives]
const CONSELHOS = [
  ['CRM', 'Consultório Médico'],
  [' crm ', 'Consultório Médico'],
  ['COREN', 'Consultório de Enfermagem'],
  ['\tCoren\n', 'Consultório de Enfermagem'],
  ['CRO', 'Consultório Odontológico'],
  ['CRF', 'Farmácia'],
  ['CRP', 'Consultório de Psicologia'],
  ['CRN', 'Consultório de Nutrição'],
  ['CREFITO', 'Sala de Fisioterapia'],
  ['CRFA', 'Consultório de Fonoaudiologia'],
  ['CREF', 'Sala de Educação Física'],
  ['cress', 'Serviço Social'],
  ['CRMV', 'Setor de Medicina Veterinária'],
  ['RMS', 'Atendimento'],
];

test('a council acronym gives its room, whatever the case and blanks around it', () => {
  for (const [tipo, destino] of CONSELHOS) {
    assert.equal(obterDestino({ tipo_atendimento: tipo }), destino, JSON.stringify(tipo));
    // The council decides before the category or the status would.
    assert.equal(obterDestino({ tipo_atendimento: tipo, cbo: 'FARMACEUTICO', status_atendimento: 'EM ESCUTA' }), destino, `${JSON.stringify(tipo)} first`);
  }
  // Only the whole acronym: one inside a longer type is not a council.
  assert.equal(obterDestino({ tipo_atendimento: 'CRM 123' }), 'CRM 123');
});

// [case, record, expected]
const CASOS = [
  // the council rule comes before triage
  ['COREN in listening', { tipo_atendimento: 'COREN', status_atendimento: 'EM ESCUTA' }, 'Consultório de Enfermagem'],
  ['status EM ESCUTA, empty type', { status_atendimento: 'EM ESCUTA' }, 'Triagem'],
  ['status with EM ESCUTA inside', { status_atendimento: 'EM ESCUTA INICIAL', cbo: 'MEDICO' }, 'Triagem'],
  ['type ESCUTA', { tipo_atendimento: 'Escuta inicial', status_atendimento: 'EM ATENDIMENTO' }, 'Triagem'],
  ['type TRIAGEM', { tipo_atendimento: 'triagem' }, 'Triagem'],
  ['type ACOLHIMENTO, any status', { tipo_atendimento: 'ACOLHIMENTO', status_atendimento: 'EM ATENDIMENTO' }, 'Triagem'],
  ['nursing category while ESCUTA', { cbo: 'Enfermeiro', status_atendimento: 'AGUARDANDO ESCUTA' }, 'Triagem'],
  ['nursing category, other status', { cbo: 'Enfermeiro', status_atendimento: 'EM ATENDIMENTO' }, 'Consultório de Enfermagem'],
  // keywords of the type, in order
  ['VACINA', { tipo_atendimento: 'Vacinação' }, 'Sala de Vacina'],
  ['IMUNIZ', { tipo_atendimento: 'IMUNIZACAO' }, 'Sala de Vacina'],
  ['CURATIVO', { tipo_atendimento: 'curativo simples' }, 'Sala de Curativo'],
  ['MEDICA', { tipo_atendimento: 'MEDICACAO' }, 'Sala de Medicação'],
  ['INALA', { tipo_atendimento: 'INALACAO' }, 'Sala de Medicação'],
  ['NEBULIZ', { tipo_atendimento: 'NEBULIZAÇÃO' }, 'Sala de Medicação'],
  ['PROCEDIMENTO', { tipo_atendimento: 'PROCEDIMENTOS' }, 'Sala de Procedimentos'],
  ['COLETA', { tipo_atendimento: 'COLETA DE SANGUE' }, 'Sala de Coleta'],
  ['LABORAT', { tipo_atendimento: 'Laboratório' }, 'Sala de Coleta'],
  ['vaccine before dressing', { tipo_atendimento: 'VACINA E CURATIVO' }, 'Sala de Vacina'],
  ['CONSULTA MEDICA without accent hits MEDICA first', { tipo_atendimento: 'CONSULTA MEDICA' }, 'Sala de Medicação'],
  ['CONSULTA MÉDICA with accent is a consultation', { tipo_atendimento: 'CONSULTA MÉDICA' }, 'Consultório Médico'],
  // category and professional
  ['MEDIC', { cbo: 'MEDICO CLINICO' }, 'Consultório Médico'],
  ['MÉDICO with accent misses MEDIC', { cbo: 'MÉDICO' }, 'Atendimento'],
  ['CLINICO', { cbo: 'clinico geral' }, 'Consultório Médico'],
  ['GINEC', { cbo: 'MÉDICO GINECOLOGISTA' }, 'Consultório Médico'],
  ['PEDIAT', { cbo: 'MÉDICO PEDIATRA' }, 'Consultório Médico'],
  ['GERIA', { cbo: 'GERIATRA' }, 'Consultório Médico'],
  ['professional DRA.', { nome_profissional: 'Dra. Ana' }, 'Consultório Médico'],
  ['professional DRUMMOND', { nome_profissional: 'DRUMMOND SILVA' }, 'Consultório Médico'],
  ['professional with a blank before DR', { nome_profissional: ' DR JOAO' }, 'Atendimento'],
  ['ENFERM', { cbo: 'TECNICO DE ENFERMAGEM' }, 'Consultório de Enfermagem'],
  ['ODONT', { cbo: 'ODONTOLOGO' }, 'Consultório Odontológico'],
  ['DENTIST', { cbo: 'CIRURGIAO DENTISTA' }, 'Consultório Odontológico'],
  ['BUCAL', { cbo: 'AUXILIAR EM SAUDE BUCAL' }, 'Consultório Odontológico'],
  ['FARMAC', { cbo: 'FARMACEUTICO' }, 'Farmácia'],
  ['NUTRIC', { cbo: 'NUTRICIONISTA' }, 'Consultório de Nutrição'],
  ['PSICO', { cbo: 'PSICOLOGO' }, 'Consultório de Psicologia'],
  ['FISIO', { cbo: 'FISIOTERAPEUTA' }, 'Sala de Fisioterapia'],
  ['FONOA', { cbo: 'FONOAUDIOLOGO' }, 'Consultório de Fonoaudiologia'],
  ['ASSIST and SOCIAL', { cbo: 'ASSISTENTE SOCIAL' }, 'Serviço Social'],
  ['ASSIST alone', { cbo: 'ASSISTENTE ADMINISTRATIVO' }, 'Atendimento'],
  ['AGENTE and SAUDE', { cbo: 'AGENTE COMUNITARIO DE SAUDE' }, 'Sala do ACS'],
  ['AGENTE and SAÚDE with accent', { cbo: 'AGENTE COMUNITÁRIO DE SAÚDE' }, 'Atendimento'],
  // generic type
  ['CONSULTA', { tipo_atendimento: 'Consulta' }, 'Consultório Médico'],
  ['free text kept as received', { tipo_atendimento: '  Retorno ' }, '  Retorno '],
  ['type read as text', { tipo_atendimento: 12 }, '12'],
  // the record's own place, only with an empty type
  ['destino is a unit, local used', { destino: 'UBS Centro', local_atendimento: '  Sala 3  ' }, 'Sala 3'],
  ['destino used, stripped', { destino: ' Sala 7 ', local_atendimento: 'Sala 3' }, 'Sala 7'],
  ['type wins over destino', { tipo_atendimento: 'Retorno', destino: 'Sala 7' }, 'Retorno'],
  ['destino UPA 24H', { destino: 'UPA 24H' }, 'Atendimento'],
  ['destino SUBSEDE is no unit', { destino: 'SUBSEDE' }, 'SUBSEDE'],
  ['destino UBS2 is no unit', { destino: 'UBS2' }, 'UBS2'],
  ['destino UBS-NORTE is a unit', { destino: 'UBS-NORTE' }, 'Atendimento'],
  ['both places are units', { destino: 'Centro de Saúde X', local_atendimento: 'posto de saude y' }, 'Atendimento'],
  ['everything empty', {}, 'Atendimento'],
  ['null fields', { tipo_atendimento: null, destino: null, local_atendimento: null }, 'Atendimento'],
];

test('rules in their order', () => {
  for (const [caso, registro, esperado] of CASOS) assert.equal(obterDestino(registro), esperado, caso);
});

test('unit-name test: acronyms as whole words, phrases anywhere', () => {
  const sim = ['UBS Centro', 'ubs centro', 'UAPS 3', 'esf vila', 'USF-1', 'UPA', '(UPA)', 'CENTRO DE SAUDE', 'Centro de Saúde',
    'POSTO DE SAUDE', 'Posto de Saúde', 'Unidade de Saude', 'Unidade de Saúde', 'UNIDADE BASICA', 'Unidade Básica'];
  const nao = ['SUBSEDE', 'UBS2', 'UBS_2', 'ESFERA', 'USFA', 'Sala 3', 'CENTRO', 'Unidade Movel', ''];
  for (const v of sim) assert.equal(ehNomeUnidade(v), true, v);
  for (const v of nao) assert.equal(ehNomeUnidade(v), false, v);
});

// Where a called patient must go: the destination room inferred from an
// attendance record. Pure; no DOM access.
import { comoTexto } from './texto.js';
import { classificarStatus } from './status.js';

/**
 * Attendance record fields read here (all optional, read as text).
 * @typedef {{tipo_atendimento?: unknown, status_atendimento?: unknown, cbo?: unknown,
 *   nome_profissional?: unknown, destino?: unknown, local_atendimento?: unknown}} RegistroDestino
 */

/**
 * Council acronym (as the health-record system puts it in `tipo_atendimento`)
 * to destination room.
 * @type {Readonly<Record<string, string>>}
 */
export const DESTINO_POR_CONSELHO = Object.freeze({
  CRM: 'Consultório Médico',
  COREN: 'Consultório de Enfermagem',
  CRO: 'Consultório Odontológico',
  CRF: 'Farmácia',
  CRP: 'Consultório de Psicologia',
  CRN: 'Consultório de Nutrição',
  CREFITO: 'Sala de Fisioterapia',
  CRFA: 'Consultório de Fonoaudiologia',
  CREF: 'Sala de Educação Física',
  CRESS: 'Serviço Social',
  CRMV: 'Setor de Medicina Veterinária',
  RMS: 'Atendimento',
});

// Keywords tested against the type, in this order.
const POR_TIPO = [
  [['VACINA', 'IMUNIZ'], 'Sala de Vacina'],
  [['CURATIVO'], 'Sala de Curativo'],
  [['MEDICA', 'INALA', 'NEBULIZ'], 'Sala de Medicação'],
  [['PROCEDIMENTO'], 'Sala de Procedimentos'],
  [['COLETA', 'LABORAT'], 'Sala de Coleta'],
];

// Keywords tested against the professional category, in this order (after the
// medical row, which also looks at the professional's name). `todas` rows need
// every keyword.
const POR_CATEGORIA = [
  [{ alguma: ['ENFERM'] }, 'Consultório de Enfermagem'],
  [{ alguma: ['ODONT', 'DENTIST', 'BUCAL'] }, 'Consultório Odontológico'],
  [{ alguma: ['FARMAC'] }, 'Farmácia'],
  [{ alguma: ['NUTRIC'] }, 'Consultório de Nutrição'],
  [{ alguma: ['PSICO'] }, 'Consultório de Psicologia'],
  [{ alguma: ['FISIO'] }, 'Sala de Fisioterapia'],
  [{ alguma: ['FONOA'] }, 'Consultório de Fonoaudiologia'],
  [{ todas: ['ASSIST', 'SOCIAL'] }, 'Serviço Social'],
  [{ todas: ['AGENTE', 'SAUDE'] }, 'Sala do ACS'],
];

const CATEGORIA_MEDICA = ['MEDIC', 'CLINICO', 'GINEC', 'PEDIAT', 'GERIA'];

const SIGLAS_UNIDADE = /(?<![A-Za-z0-9_])(?:UBS|UAPS|ESF|USF|UPA)(?![A-Za-z0-9_])/;
const FRASES_UNIDADE = [
  'CENTRO DE SAUDE', 'CENTRO DE SAÚDE', 'POSTO DE SAUDE', 'POSTO DE SAÚDE',
  'UNIDADE DE SAUDE', 'UNIDADE DE SAÚDE', 'UNIDADE BASICA', 'UNIDADE BÁSICA',
];

const contemAlguma = (texto, palavras) => palavras.some((p) => texto.includes(p));

/**
 * True when the value looks like the name of a health unit (never a room).
 * @param {unknown} valor
 */
export function ehNomeUnidade(valor) {
  const t = comoTexto(valor).toUpperCase();
  return SIGLAS_UNIDADE.test(t) || contemAlguma(t, FRASES_UNIDADE);
}

/**
 * The destination room of an attendance; never empty, never a unit's name.
 * @param {RegistroDestino} p
 * @returns {string}
 */
export function obterDestino(p) {
  const r = p ?? {};
  const tipo = comoTexto(r.tipo_atendimento).trim().toUpperCase();
  const status = classificarStatus(r.status_atendimento);
  const categoria = comoTexto(r.cbo).toUpperCase();
  const profissional = comoTexto(r.nome_profissional).toUpperCase();

  if (Object.hasOwn(DESTINO_POR_CONSELHO, tipo)) return DESTINO_POR_CONSELHO[tipo];

  if (
    status.emEscuta
    || contemAlguma(tipo, ['ESCUTA', 'TRIAGEM', 'ACOLHIMENTO'])
    || (categoria.includes('ENFERM') && status.escuta)
  ) return 'Triagem';

  for (const [palavras, destino] of POR_TIPO) {
    if (contemAlguma(tipo, palavras)) return destino;
  }

  if (contemAlguma(categoria, CATEGORIA_MEDICA) || profissional.startsWith('DR')) return 'Consultório Médico';
  for (const [{ alguma, todas }, destino] of POR_CATEGORIA) {
    if (alguma ? contemAlguma(categoria, alguma) : todas.every((k) => categoria.includes(k))) return destino;
  }

  if (tipo.includes('CONSULTA')) return 'Consultório Médico';
  // Free text the keywords do not know is shown as the source wrote it.
  if (tipo !== '') return comoTexto(r.tipo_atendimento);

  for (const campo of [r.destino, r.local_atendimento]) {
    const v = comoTexto(campo).trim();
    if (v !== '' && !ehNomeUnidade(v)) return v;
  }
  return 'Atendimento';
}

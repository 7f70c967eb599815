// The patient-call statuses the cloud sends in `status_atendimento`, and how
// each is recognised: the one place that reads a status. A status is taken as
// text, upper-cased with Unicode's case mapping (so "não" and "NÃO" are one
// spelling) and stripped of the spaces at its ends; the statuses are then
// found by plain substring tests, accents included, except the final ones,
// which must be the whole status. Pure; no DOM access.
import { comoTexto } from './texto.js';

export const STATUS = Object.freeze({
  AGUARDANDO: 'AGUARDANDO',
  EM_ATENDIMENTO: 'EM ATENDIMENTO',
  EM_ESCUTA: 'EM ESCUTA',
  ATENDIMENTO_REALIZADO: 'ATENDIMENTO REALIZADO',
  NAO_AGUARDOU: 'NÃO AGUARDOU ATENDIMENTO',
  DESISTIU: 'DESISTIU',
});

/** The statuses that end an attendance: it leaves the queue. */
export const STATUS_FINAIS = Object.freeze([STATUS.ATENDIMENTO_REALIZADO, STATUS.NAO_AGUARDOU, STATUS.DESISTIU]);
const FINAIS = new Set(STATUS_FINAIS);

/**
 * A status as the panel compares it: upper-cased, its end spaces stripped.
 * @param {unknown} status
 */
export function normalizarStatus(status) {
  return comoTexto(status).toUpperCase().trim();
}

/**
 * What a status says. Each answer is worked out when asked, so a loop over
 * thousands of records pays only for the questions it asks.
 */
class Status {
  /** @param {unknown} status */
  constructor(status) {
    /** The normalised text (the call cache keeps it). */
    this.texto = normalizarStatus(status);
  }

  /** Waiting ("AGUARDANDO", "AGUARDANDO - GESTANTE"). */
  get aguardando() { return this.texto.includes(STATUS.AGUARDANDO); }

  /** In attendance with a professional. */
  get emAtendimento() { return this.texto.includes(STATUS.EM_ATENDIMENTO); }

  /** In the initial listening (triage). */
  get emEscuta() { return this.texto.includes(STATUS.EM_ESCUTA); }

  /** A call status: the patient is being called now. */
  get chamada() { return this.emAtendimento || this.emEscuta; }

  /** Any listening, "EM ESCUTA" or another form of it. */
  get escuta() { return this.texto.includes('ESCUTA'); }

  /** The attendance was carried out. */
  get realizado() { return this.texto.includes('REALIZADO'); }

  /** One of the final statuses, as the whole status. */
  get final() { return FINAIS.has(this.texto); }

  /** The status marks a pregnant patient. */
  get gestante() { return this.texto.includes('GESTANTE'); }
}

/**
 * @param {unknown} status a record's `status_atendimento`, any type
 * @returns {Status}
 */
export function classificarStatus(status) {
  return new Status(status);
}

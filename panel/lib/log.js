// The log entry and the bounded, newest-first log list. No DOM access.

export const LOG_MAX = 100;

/**
 * @typedef {object} EntradaLog
 * @property {string} time HH:MM:SS, local time
 * @property {string} area LOGIN, SYNC, CHAMADA or TESTE
 * @property {string} msg
 * @property {string} tipo info, success, warn or error
 */

/** @param {Date} data */
export function horaPtBr(data) {
  const d2 = (n) => String(n).padStart(2, '0');
  return `${d2(data.getHours())}:${d2(data.getMinutes())}:${d2(data.getSeconds())}`;
}

/**
 * @param {unknown} area
 * @param {unknown} msg
 * @param {unknown} tipo
 * @param {Date} agora
 * @returns {EntradaLog}
 */
export function novaEntrada(area, msg, tipo, agora) {
  const texto = (v) => (v === null || v === undefined ? '' : String(v));
  return { time: horaPtBr(agora), area: texto(area), msg: texto(msg), tipo: texto(tipo) || 'info' };
}

/**
 * Puts the entry at the front and drops the oldest beyond the limit (in place).
 * @param {EntradaLog[]} logs
 * @param {EntradaLog} entrada
 */
export function inserirEntrada(logs, entrada) {
  logs.unshift(entrada);
  while (logs.length > LOG_MAX) logs.pop();
  return logs;
}

/**
 * The console line of an entry. The console reaches the shell's output and so
 * the system journal: `msgConsola`, when given, replaces the message there
 * (a call line with the patient's initials instead of the name).
 * @param {EntradaLog} e
 * @param {string} [msgConsola]
 */
export function linhaConsola(e, msgConsola) {
  return `[${e.time}] [${e.area}] ${msgConsola ?? e.msg}`;
}

/**
 * A name as initials, "Bruna Ferreira Barbosa" → "B. F. B.": the first letter
 * or digit of each word, upper-cased. Nothing else of the name survives.
 * @param {unknown} nome
 */
export function iniciais(nome) {
  const texto = nome === null || nome === undefined ? '' : String(nome);
  return texto
    .split(/\s+/u)
    .map((palavra) => /[\p{L}\p{N}]/u.exec(palavra)?.[0])
    .filter(Boolean)
    .map((letra) => `${letra.toUpperCase()}.`)
    .join(' ');
}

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

/** @param {EntradaLog} e */
export function linhaConsola(e) {
  return `[${e.time}] [${e.area}] ${e.msg}`;
}

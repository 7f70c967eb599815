// Call detection: an attendance whose status has just entered a call status
// becomes a call item. Pure; the status cache is handed in.
import { comoTexto } from './texto.js';
import { classificarStatus } from './status.js';

/**
 * A detected call waiting to be announced.
 * @typedef {{nome_paciente?: unknown, destino: string, nome_profissional?: unknown, cbo: string}} ItemChamada
 */

/**
 * An announced call: the call item and the moment it became current.
 * @typedef {ItemChamada & {ts: number}} EntradaHistorico
 */

export const MAX_HISTORICO = 10;

/**
 * Cache key of an attendance id: its text form, so the number 42 and the text
 * 42 are one attendance. Null when the record has no usable id.
 * @param {unknown} id
 * @returns {string|null}
 */
export function chaveAtendimento(id) {
  if (id === undefined || id === null || id === '' || id === 0) return null;
  return comoTexto(id);
}

/**
 * The call item of an attendance. Patient and professional are copied as the
 * record has them (absent stays absent, null stays null).
 * @param {Record<string, unknown>} p
 * @param {string} destino
 * @returns {ItemChamada}
 */
export function itemChamada(p, destino) {
  const item = { nome_paciente: p.nome_paciente, destino, nome_profissional: p.nome_profissional };
  if (!Object.hasOwn(p, 'nome_paciente')) delete item.nome_paciente;
  if (!Object.hasOwn(p, 'nome_profissional')) delete item.nome_profissional;
  const cbo = comoTexto(p.cbo);
  item.cbo = cbo !== '' ? cbo : comoTexto(p.tipo_atendimento);
  return item;
}

/**
 * Compares each record's status with the one last seen for its id, updates the
 * cache and returns the new calls in list order.
 * @param {unknown[]} registros
 * @param {Map<string, string>} cache id text → normalised status (updated)
 * @param {(p: object) => string} destinoDe
 * @param {(chave: string, status: string, item: ItemChamada|null) => void} [aoMudar]
 *   told of every cached status that changes, with the call item when the
 *   change is a new call
 * @returns {ItemChamada[]}
 */
export function detectarChamadas(registros, cache, destinoDe, aoMudar = () => {}) {
  const novas = [];
  for (const p of Array.isArray(registros) ? registros : []) {
    if (p === null || typeof p !== 'object') continue;
    const chave = chaveAtendimento(p.id_atendimento);
    if (chave === null) continue;
    const anterior = cache.get(chave);
    const st = classificarStatus(p.status_atendimento);
    const status = st.texto;
    const item = st.chamada && status !== anterior ? itemChamada(p, destinoDe(p)) : null;
    if (item) novas.push(item);
    cache.set(chave, status);
    if (status !== anterior) aoMudar(chave, status, item);
  }
  return novas;
}

/**
 * The history with a new entry in front, at most ten entries.
 * @param {EntradaHistorico[]} historico newest first
 * @param {ItemChamada} item
 * @param {number} ts
 * @returns {EntradaHistorico[]}
 */
export function historicoCom(historico, item, ts) {
  return [{ ...item, ts }, ...historico].slice(0, MAX_HISTORICO);
}

/**
 * The history as uploaded: the five members in their order; a member the
 * attendance lacked stays out of the JSON text, a null stays null.
 * @param {EntradaHistorico[]} historico newest first
 */
export function dadosHistorico(historico) {
  return historico.slice(0, MAX_HISTORICO).map((e) => ({
    nome_paciente: e.nome_paciente,
    destino: e.destino,
    nome_profissional: e.nome_profissional,
    cbo: e.cbo,
    ts: e.ts,
  }));
}

// The markup of the diagnosis grid and of its filtering alert, from the
// diagnosis record. Every value from the data is escaped. No DOM access.
import { escapeHtml } from './texto.js';

export const SEM_FILTRO = '(nenhum — todas)';

/**
 * @typedef {object} Diagnostico
 * @property {number} total_pacientes
 * @property {number} na_fila
 * @property {number} filtrados
 * @property {string} unidade_filtro
 * @property {string[]} unidades_distintas_nos_dados
 * @property {Map<string, number>|Record<string, number>} status_distintos
 * @property {boolean|'N/A'} bate_unidade
 */

/** A diagnosis with nothing loaded, for when the record is not available. @returns {Diagnostico} */
export function diagnosticoVazio() {
  return {
    total_pacientes: 0, na_fila: 0, filtrados: 0, unidade_filtro: SEM_FILTRO,
    unidades_distintas_nos_dados: [], status_distintos: new Map(), bate_unidade: 'N/A',
  };
}

/**
 * Where the operator's password lives, for the diagnosis line.
 * @param {boolean} temSenha a password is in memory
 * @param {boolean|null} guardada stored (true), refused by the store (false), not stored yet (null)
 */
export function textoSenhaDiag(temSenha, guardada) {
  if (!temSenha) return '(nenhuma)';
  if (guardada === true) return 'guardada no cofre';
  if (guardada === false) return '⚠️ não guardada: vale só até reiniciar';
  return 'ainda não salva';
}

/** @param {Diagnostico['status_distintos']} m */
function entradasStatus(m) {
  if (m instanceof Map) return [...m.entries()];
  if (m && typeof m === 'object') return Object.entries(m);
  return [];
}

const numero = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);

/**
 * The six items of the grid.
 * @param {Diagnostico} d
 * @returns {string}
 */
export function htmlGradeDiag(d) {
  const total = numero(d.total_pacientes);
  const fila = numero(d.na_fila);
  const item = (rotulo, valor, extra = '') => `<div${extra}><b>${rotulo}</b> ${valor}</div>`;
  const unidades = Array.isArray(d.unidades_distintas_nos_dados) ? d.unidades_distintas_nos_dados : [];
  const pills = entradasStatus(d.status_distintos)
    .map(([st, n]) => `<span class="status-pill">${escapeHtml(st)}: ${escapeHtml(n)}</span>`);
  return [
    item('Pacientes carregados:', `<span class="${total > 0 ? 'ok' : 'erro'}">${escapeHtml(d.total_pacientes)}</span>`),
    item('Na fila exibida:', `<span class="${fila > 0 ? 'ok' : 'warn'}">${escapeHtml(d.na_fila)}</span>`),
    item('Filtrados fora:', `<span class="info">${escapeHtml(d.filtrados)}</span>`),
    item('Filtro unidade:', `<code>${escapeHtml(d.unidade_filtro)}</code>`),
    item('Unidades nos dados:',
      unidades.length ? unidades.map((u) => `<code>${escapeHtml(u)}</code>`).join(' ') : '<span class="warn">nenhuma</span>',
      ' class="span-2"'),
    item('Status nos dados:', pills.join(' '), ' class="span-2"'),
  ].join('');
}

/**
 * The alert's markup, or null when it is hidden: shown only when records are
 * loaded and none of them reaches the queue.
 * @param {Diagnostico} d
 * @returns {string|null}
 */
export function htmlAlertaDiag(d) {
  if (!(numero(d.total_pacientes) > 0 && numero(d.na_fila) === 0)) return null;
  const explicacao = d.unidade_filtro !== SEM_FILTRO && d.bate_unidade === false
    ? `A unidade filtrada <code>${escapeHtml(d.unidade_filtro)}</code> não aparece nos dados. Use "Todas as unidades" ou selecione uma das listadas acima.`
    : 'Provavelmente todos os pacientes estão com status final (atendido / não aguardou).';
  return `⚠️ Você tem ${escapeHtml(d.total_pacientes)} paciente(s) carregado(s), mas <b>todos estão sendo filtrados</b>. ${explicacao}`;
}

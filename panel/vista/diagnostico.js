// The diagnosis grid of the logs tab and its filtering alert, built as nodes
// from the diagnosis record: every value from the data lands as text.
import { SEM_FILTRO } from '../lib/fila.js';
import { el } from './marcacao.js';

/** @typedef {import('../lib/fila.js').Diagnostico} Diagnostico */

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

/** @param {Diagnostico['status_distintos']|Record<string, number>} m */
function entradasStatus(m) {
  if (m instanceof Map) return [...m.entries()];
  if (m && typeof m === 'object') return Object.entries(m);
  return [];
}

const numero = (v) => (Number.isFinite(Number(v)) ? Number(v) : 0);

/** Nodes separated by blanks. @param {Document} doc @param {Node[]} nos */
function comEspacos(doc, nos) {
  return nos.flatMap((n, i) => (i === 0 ? [n] : [doc.createTextNode(' '), n]));
}

/**
 * The six items of the grid.
 * @param {Document} doc
 * @param {Diagnostico} d
 * @returns {HTMLElement[]}
 */
export function gradeDiag(doc, d) {
  const total = numero(d.total_pacientes);
  const fila = numero(d.na_fila);
  const item = (rotulo, valores, classe) => {
    const div = el(doc, 'div', classe);
    div.append(el(doc, 'b', '', rotulo), ' ', ...comEspacos(doc, valores));
    return div;
  };
  const texto = (tag, classe, v) => el(doc, tag, classe, String(v ?? ''));
  const unidades = Array.isArray(d.unidades_distintas_nos_dados) ? d.unidades_distintas_nos_dados : [];
  const pills = entradasStatus(d.status_distintos).map(([st, n]) => texto('span', 'status-pill', `${st}: ${n}`));
  return [
    item('Pacientes carregados:', [texto('span', total > 0 ? 'ok' : 'erro', d.total_pacientes)]),
    item('Na fila exibida:', [texto('span', fila > 0 ? 'ok' : 'warn', d.na_fila)]),
    item('Filtrados fora:', [texto('span', 'info', d.filtrados)]),
    item('Filtro unidade:', [texto('code', '', d.unidade_filtro)]),
    item('Unidades nos dados:', unidades.length ? unidades.map((u) => texto('code', '', u)) : [texto('span', 'warn', 'nenhuma')], 'span-2'),
    item('Status nos dados:', pills, 'span-2'),
  ];
}

/**
 * The alert's content, or null when it is hidden: shown only when records
 * are loaded and none of them reaches the queue.
 * @param {Document} doc
 * @param {Diagnostico} d
 * @returns {(Node|string)[]|null}
 */
export function alertaDiag(doc, d) {
  if (!(numero(d.total_pacientes) > 0 && numero(d.na_fila) === 0)) return null;
  const explicacao = d.unidade_filtro !== SEM_FILTRO && d.bate_unidade === false
    ? ['A unidade filtrada ', el(doc, 'code', '', String(d.unidade_filtro)),
      ' não aparece nos dados. Use "Todas as unidades" ou selecione uma das listadas acima.']
    : ['Provavelmente todos os pacientes estão com status final (atendido / não aguardou).'];
  return [`⚠️ Você tem ${d.total_pacientes} paciente(s) carregado(s), mas `, el(doc, 'b', '', 'todos estão sendo filtrados'), '. ', ...explicacao];
}

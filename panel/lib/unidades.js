// The unit list's three sources, each as a pure decision on its answer:
// a list of unit records settles the search, null means "try the next one".
import { verdadeiro } from './texto.js';

/**
 * @typedef {{no_unidade_saude: unknown}} Unidade
 */

function temMembro(resposta, membro) {
  return resposta !== null && typeof resposta === 'object' && verdadeiro(resposta[membro]);
}

/**
 * Step 1, LER_DADOS_PAINEL "UNIDADES": success and a non-empty `data` list, unchanged.
 * @param {unknown} resposta
 * @returns {Unidade[]|null}
 */
export function unidadesPasso1(resposta) {
  if (!temMembro(resposta, 'success')) return null;
  const data = resposta.data;
  return Array.isArray(data) && data.length > 0 ? data : null;
}

/**
 * Step 2, OBTER_DADOS_TABELA_SINCRONIZADOS: success and a non-empty
 * `dados.unidades`; each element becomes {no_unidade_saude: nome || no_unidade_saude}.
 * A null (or non-object) element fails the step.
 * @param {unknown} resposta
 * @returns {Unidade[]|null}
 */
export function unidadesPasso2(resposta) {
  if (!temMembro(resposta, 'success') || !temMembro(resposta, 'dados')) return null;
  const lista = resposta.dados.unidades;
  if (!Array.isArray(lista) || lista.length === 0) return null;
  if (lista.some((u) => u === null || typeof u !== 'object')) return null;
  return lista.map((u) => ({ no_unidade_saude: verdadeiro(u.nome) ? u.nome : u.no_unidade_saude }));
}

/**
 * Step 3, legacy ler_dados_painel "UNIDADES": a true-like `data` is taken,
 * whatever `success` says, and an empty list ends the search with no units.
 * A `data` that is present but not a list cannot be a unit list: it counts
 * as no units (and the caller notes it).
 * @param {unknown} resposta
 * @returns {{unidades: Unidade[], dataInvalida: boolean}|null}
 */
export function unidadesPasso3(resposta) {
  if (!temMembro(resposta, 'data')) return null;
  const data = resposta.data;
  if (!Array.isArray(data)) return { unidades: [], dataInvalida: true };
  return { unidades: data, dataInvalida: false };
}

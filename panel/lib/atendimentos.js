// Attendance lists as the cloud delivers them: the canonical record, the
// mapping from the alternative form, the reading of each source's answer into a
// candidate, and the choice of the richest candidate. Pure; no DOM access.
import { verdadeiro } from './texto.js';

/**
 * Canonical attendance record. Sources 1 and 3 deliver it as is (further
 * members are carried along); source 2's records are mapped into it.
 * @typedef {object} Atendimento
 * @property {number|string} [id_atendimento]
 * @property {string} [nome_paciente]
 * @property {string} [nome_profissional]
 * @property {string} [cbo]
 * @property {string} [unidade_saude]
 * @property {string} [status_atendimento]
 * @property {string} [tipo_atendimento]
 * @property {string} [local_atendimento]
 * @property {string} [classificacao_risco]
 * @property {number|string} [prioridade_risco]
 * @property {number} [idade]
 * @property {string} [sexo]
 * @property {string} [destino]
 * @property {string} [dt_inicio] local date and time, YYYY-MM-DDTHH:MM:SS
 */

/**
 * A usable answer of one source, and its number of records when they are
 * counted before they are read (`dados` is then worked out when first read).
 * @typedef {{dados: Atendimento[], origem: string, total?: number}} Candidato
 */

/** @param {Candidato} c */
const quantos = (c) => c.total ?? c.dados.length;

export const ORIGEM_NOVA = 'LER_DADOS_PAINEL';
export const ORIGEM_SINCRONIZADOS = 'OBTER_DADOS_TABELA_SINCRONIZADOS';
export const ORIGEM_LEGADA = 'sincronizar.php';

// Canonical field ← members of the alternative record, in order of preference.
const MAPA_ALTERNATIVO = [
  ['id_atendimento', ['id', 'id_atendimento']],
  ['nome_paciente', ['paciente_nome', 'nome_paciente']],
  ['nome_profissional', ['profissional_nome', 'nome_profissional']],
  ['cbo', ['cbo', 'nome_cbo', 'profissional_cbo']],
  ['unidade_saude', ['unidade_nome', 'unidade_saude']],
  ['status_atendimento', ['status', 'status_atendimento']],
  ['tipo_atendimento', ['tipo_atendimento', 'tipo']],
  ['local_atendimento', ['local_atendimento', 'local']],
  ['classificacao_risco', ['classificacao_risco']],
  ['prioridade_risco', ['prioridade_risco']],
  ['idade', ['idade']],
  ['sexo', ['sexo']],
  ['destino', ['destino']],
];

/** A record: a plain object, not null, a number, a text or a list. */
export function ehRegistro(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

/**
 * Maps one record of the alternative form into the canonical record: each
 * field takes the first true-like member listed, else the last one unchanged.
 * @param {Record<string, unknown>} r
 * @returns {Atendimento}
 */
export function mapearAlternativo(r) {
  if (!ehRegistro(r)) throw new TypeError(`registro inválido: ${r === null ? 'null' : typeof r}`);
  const out = {};
  for (const [campo, membros] of MAPA_ALTERNATIVO) {
    let valor = r[membros[membros.length - 1]];
    for (const m of membros) {
      if (verdadeiro(r[m])) {
        valor = r[m];
        break;
      }
    }
    out[campo] = valor;
  }
  // A day without a time starts at local midnight.
  out.dt_inicio = verdadeiro(r.data) ? `${r.data}T00:00:00` : r.dt_inicio;
  return /** @type {Atendimento} */ (out);
}

/**
 * Candidate of a canonical source (1 or 3): `data` must be a list. Elements
 * that are not records are left out, so they can never reach the screen.
 * @param {unknown} resposta
 * @param {string} origem
 * @returns {Candidato | null}
 */
export function candidatoCanonico(resposta, origem) {
  if (!ehRegistro(resposta) || !verdadeiro(resposta.success) || !Array.isArray(resposta.data)) return null;
  const lista = resposta.data;
  const dados = lista.every(ehRegistro) ? lista : lista.filter(ehRegistro);
  return { dados, origem };
}

/**
 * Candidate of source 2: `dados.atendimentos` must be a list, every element is
 * mapped. An element that is not a record makes the whole source fail.
 * The records are counted at once but mapped only when the candidate's list
 * is read: when source 1 is as rich and chosen, a big city's day is not
 * copied into a list nobody reads.
 * @param {unknown} resposta
 * @param {{warn: (...a: unknown[]) => void}} [saida] where the failure is reported
 * @returns {Candidato | null}
 */
export function candidatoSincronizados(resposta, saida = console) {
  if (!ehRegistro(resposta) || !verdadeiro(resposta.success)) return null;
  const dados = resposta.dados;
  if (!ehRegistro(dados) || !Array.isArray(dados.atendimentos)) return null;
  const lista = dados.atendimentos;
  const ruim = lista.findIndex((r) => !ehRegistro(r));
  if (ruim >= 0) {
    try {
      mapearAlternativo(lista[ruim]);
    } catch (e) {
      saida.warn('OBTER_DADOS_TABELA_SINCRONIZADOS falhou:', e && e.message);
    }
    return null;
  }
  let mapeados = null;
  return {
    origem: ORIGEM_SINCRONIZADOS,
    total: lista.length,
    get dados() {
      mapeados ??= lista.map(mapearAlternativo);
      return mapeados;
    },
  };
}

/** Source 3 is asked only when no candidate holds a record yet. */
export function precisaLegado(candidatos) {
  return candidatos.every((c) => quantos(c) === 0);
}

/**
 * Candidates ordered by their number of records, largest first; ties keep the
 * order in which the sources were asked.
 * @param {Candidato[]} candidatos
 * @returns {Candidato[]}
 */
export function ordenarCandidatos(candidatos) {
  return candidatos
    .map((c, i) => ({ c, i }))
    .sort((a, b) => quantos(b.c) - quantos(a.c) || a.i - b.i)
    .map((x) => x.c);
}

/**
 * "origem=n, origem=n" for the refresh's log line.
 * @param {Candidato[]} ordenados
 */
export function resumo(ordenados) {
  return ordenados.map((c) => `${c.origem}=${quantos(c)}`).join(', ');
}

/**
 * The refresh's log line for a chosen candidate.
 * @param {Candidato[]} ordenados candidates, the chosen one first
 * @param {number} tamanhoFila length of the waiting queue from the new list
 * @returns {{msg: string, tipo: 'success' | 'warn'}}
 */
export function linhaSync(ordenados, tamanhoFila) {
  const escolhido = ordenados[0];
  const n = quantos(escolhido);
  return {
    msg: `✓ ${escolhido.origem}: ${n} atendimentos · fila=${tamanhoFila} · [${resumo(ordenados)}]`,
    tipo: n > 0 ? 'success' : 'warn',
  };
}

export const MSG_FALHA_SYNC = '❌ Falha em TODOS os endpoints de atendimentos';

// The waiting-queue model: which attendances are waiting, in which order, the
// counts beside the queue and the operator's diagnosis. Pure functions of the
// attendance list, the panel configuration and the settings record.
import { comoTexto, verdadeiro } from './texto.js';
import { classificarStatus } from './status.js';

/** @typedef {import('./atendimentos.js').Atendimento} Atendimento */

/**
 * @typedef {object} Diagnostico
 * @property {number} total_pacientes
 * @property {number} na_fila
 * @property {number} filtrados
 * @property {string} unidade_filtro
 * @property {string[]} unidades_distintas_nos_dados
 * @property {Map<string, number>} status_distintos in order of first appearance
 * @property {boolean|'N/A'} bate_unidade
 */

/** @typedef {{aguardando: number, emAtendimento: number}} Contagem */

export const SEM_FILTRO = '(nenhum — todas)';

/**
 * The unit filter text: the panel's unit when set, else the unit chosen in the
 * settings; the empty text when neither is.
 * @param {object} [painel]
 * @param {object} [config]
 */
export function textoFiltroUnidade(painel, config) {
  if (verdadeiro(painel?.unidade_saude)) return comoTexto(painel.unidade_saude);
  if (verdadeiro(config?.unidadeNome)) return comoTexto(config.unidadeNome);
  return '';
}

// The refresh keeps only records in the list; this guards against anything else.
const registro = (p) => p !== null && typeof p === 'object';

const normalizar = (v) => comoTexto(v).trim().toLowerCase();

/**
 * Risk priority: the integer at the start of the value taken as text; 1 when
 * there is none or it is 0.
 * @param {unknown} v
 */
export function prioridade(v) {
  const n = parseInt(comoTexto(v), 10);
  return Number.isNaN(n) || n === 0 ? 1 : n;
}

let colacao;
/** The locale's collation, made once: building a collator is costly. */
function comparadorTexto() {
  if (!colacao) colacao = new Intl.Collator().compare;
  return colacao;
}

// Start times in the uniform form YYYY-MM-DDTHH:MM:SS differ only in digits at
// the same places, and the collation orders digits like their code points, so
// two such texts compare the same by code units (much cheaper); any other
// text goes through the collation.
const FORMA_UNIFORME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$/;

/**
 * Records in queue order: priority, higher first; then `dt_inicio` ascending by
 * the locale's collation; ties keep their order.
 * @param {Atendimento[]} registros
 * @returns {Atendimento[]} a new list
 */
export function ordenarFila(registros) {
  const comparar = comparadorTexto();
  const chaves = registros.map((p, i) => {
    const dt = comoTexto(p.dt_inicio);
    return { p, i, prio: prioridade(p.prioridade_risco), dt, uniforme: FORMA_UNIFORME.test(dt) };
  });
  const compararDt = (a, b) => {
    if (a.dt === b.dt) return 0;
    if (a.uniforme && b.uniforme) return a.dt < b.dt ? -1 : 1;
    return comparar(a.dt, b.dt);
  };
  chaves.sort((a, b) => b.prio - a.prio || compararDt(a, b) || a.i - b.i);
  return chaves.map((k) => k.p);
}

/**
 * Unfinished records, and among them those of the unit filter.
 * @param {Atendimento[]} pacientes
 * @param {string} filtroNormalizado
 */
function separar(pacientes, filtroNormalizado) {
  const abertos = [];
  const daUnidade = [];
  for (const p of pacientes) {
    if (!registro(p) || classificarStatus(p.status_atendimento).final) continue;
    abertos.push(p);
    if (normalizar(p.unidade_saude) === filtroNormalizado) daUnidade.push(p);
  }
  return { abertos, daUnidade };
}

/**
 * The queue and the relaxation flag, worked out together in one pass.
 * @param {Atendimento[]} pacientes
 * @param {object} painel
 * @param {object} config
 * @returns {{fila: Atendimento[], relaxado: boolean}}
 */
export function calcularFila(pacientes, painel, config) {
  const texto = textoFiltroUnidade(painel, config);
  const filtro = normalizar(texto);
  const { abertos, daUnidade } = separar(pacientes, filtro);
  const relaxado = texto !== '' && abertos.length > 0 && daUnidade.length === 0;
  let escolhidos = abertos;
  if (filtro !== '' && daUnidade.length > 0) escolhidos = daUnidade;
  return { fila: ordenarFila(escolhidos), relaxado };
}

/** @returns {Atendimento[]} */
export function listaOrdenada(pacientes, painel, config) {
  return calcularFila(pacientes, painel, config).fila;
}

/** @returns {boolean} */
export function filtroRelaxado(pacientes, painel, config) {
  const texto = textoFiltroUnidade(painel, config);
  if (texto === '') return false;
  const { abertos, daUnidade } = separar(pacientes, normalizar(texto));
  return abertos.length > 0 && daUnidade.length === 0;
}

/**
 * Counts beside the queue, over the records the queue shows: the same unit
 * matching and relaxation, so the counts never contradict the list beside them.
 * @param {Atendimento[]} pacientes
 * @param {object} painel
 * @param {object} config
 * @param {Atendimento[]} [fila] the queue when already worked out
 * @returns {Contagem}
 */
export function stats(pacientes, painel, config, fila = listaOrdenada(pacientes, painel, config)) {
  let aguardando = 0;
  let emAtendimento = 0;
  for (const p of fila) {
    const st = classificarStatus(p.status_atendimento);
    if (st.aguardando) aguardando++;
    else if (st.chamada) emAtendimento++;
  }
  return { aguardando, emAtendimento };
}

/** A diagnosis with nothing loaded, for when the record is not available. @returns {Diagnostico} */
export function diagnosticoVazio() {
  return {
    total_pacientes: 0, na_fila: 0, filtrados: 0, unidade_filtro: SEM_FILTRO,
    unidades_distintas_nos_dados: [], status_distintos: new Map(), bate_unidade: 'N/A',
  };
}

/**
 * Why records are or are not in the queue.
 * @param {Atendimento[]} pacientes
 * @param {object} painel
 * @param {object} config
 * @param {number} [naFila] queue length when already known
 * @returns {Diagnostico}
 */
export function diagnostico(pacientes, painel, config, naFila = listaOrdenada(pacientes, painel, config).length) {
  const texto = textoFiltroUnidade(painel, config);
  const unidades = new Set();
  const status = new Map();
  for (const p of pacientes) {
    if (!registro(p)) continue;
    const u = comoTexto(p.unidade_saude);
    if (u !== '') unidades.add(u);
    const s = comoTexto(p.status_atendimento).toUpperCase().trim() || 'SEM_STATUS';
    status.set(s, (status.get(s) ?? 0) + 1);
  }
  const filtro = normalizar(texto);
  const distintas = [...unidades];
  return {
    total_pacientes: pacientes.length,
    na_fila: naFila,
    filtrados: pacientes.length - naFila,
    unidade_filtro: texto === '' ? SEM_FILTRO : texto,
    unidades_distintas_nos_dados: distintas,
    status_distintos: status,
    bate_unidade: filtro === '' ? 'N/A' : distintas.some((u) => normalizar(u) === filtro),
  };
}

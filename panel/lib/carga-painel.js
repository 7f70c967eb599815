// How an answer to the panel-configuration request is taken, and the
// diagnosis line that says which configuration is in force. No DOM access.
import { verdadeiro, comoTexto } from './texto.js';
import { textoHora } from './datas.js';
import { ehFalhaDeTransporte } from './http.js';

/**
 * What an answer to the configuration request means:
 * - 'aplicar': a successful answer with a configuration;
 * - 'sem-config': a successful answer without one (`painel` null or absent):
 *   the cloud says the panel has no configuration;
 * - 'nao-encontrado': a readable answer that is not a success (whatever its
 *   HTTP status): the cloud says it does not find the panel, so the defaults
 *   apply;
 * - 'falha': no readable answer (no answer in time, unreachable, a body that
 *   is not JSON, such as an HTTP error page; or JSON that is not an answer
 *   record), or a success with a configuration that is not a record: it says
 *   nothing about the panel, so the configuration in force may stay.
 * @param {unknown} r the answer of httpPost
 * @returns {'aplicar'|'sem-config'|'nao-encontrado'|'falha'}
 */
export function desfechoCargaPainel(r) {
  if (!r || typeof r !== 'object' || Array.isArray(r) || ehFalhaDeTransporte(r)) return 'falha';
  if (!verdadeiro(r.success)) return 'nao-encontrado';
  if (!verdadeiro(r.painel)) return 'sem-config';
  return typeof r.painel === 'object' ? 'aplicar' : 'falha';
}

/** Why the answer could not be used, in a few words for the log. @param {unknown} r */
export function motivoFalha(r) {
  if (r && typeof r === 'object') {
    const texto = comoTexto(r.error) || comoTexto(r.msg);
    if (texto !== '') return texto;
    if (!verdadeiro(r.success)) return 'resposta sem sucesso';
    return 'resposta sem configuração utilizável';
  }
  return 'resposta vazia';
}

/**
 * @typedef {object} CargaPainel what the last load of the configuration did
 * @property {'carregada'|'mantida'|'padrao'|'sem-config'} estado
 * @property {number|null} carregadaEm when the configuration in force was loaded
 * @property {number|null} [falhaEm] when the last load failed
 * @property {string} [erro] why it failed
 */

/**
 * The diagnosis line about the configuration in force.
 * @param {CargaPainel|null|undefined} carga
 * @param {boolean} painelEscolhido a panel is chosen (not "Modo livre")
 */
export function textoCargaPainel(carga, painelEscolhido) {
  if (!painelEscolhido) return 'padrão (modo livre)';
  if (!carga) return '—';
  const hora = (ts) => (typeof ts === 'number' ? textoHora(ts) : '—');
  switch (carga.estado) {
    case 'carregada':
      return `carregada do servidor às ${hora(carga.carregadaEm)}`;
    case 'mantida':
      return `mantida a carregada às ${hora(carga.carregadaEm)}; a recarga das ${hora(carga.falhaEm)} falhou: ${comoTexto(carga.erro)}`;
    case 'sem-config':
      return 'padrão: o servidor não tem configuração para este painel';
    default:
      return `padrão: a carga das ${hora(carga.falhaEm)} falhou: ${comoTexto(carga.erro)}`;
  }
}

// Which cloud environment the panel talks to and at what base address.
// Storage and the document's address are passed in, so this stays DOM-free.
import { SERVIDORES } from './servidores.js';

/** Environment catalogue: key → base address (scheme and host, no trailing slash). */
export const AMBIENTES_TV = Object.freeze({ prod: SERVIDORES.prod, test: SERVIDORES.test });
export const AMBIENTE_PADRAO = 'prod';
export const CHAVE_AMBIENTE = 'painel_ambiente';
export const CHAVE_OVERRIDE = 'painel_url_override';

/**
 * @typedef {{getItem(k: string): string|null}} LeitorArmazenamento
 */

function ehChaveDoCatalogo(k) {
  return typeof k === 'string' && Object.prototype.hasOwnProperty.call(AMBIENTES_TV, k);
}

function lerSeguro(armazenamento, chave) {
  try {
    return armazenamento?.getItem(chave) ?? null;
  } catch {
    return null;
  }
}

/**
 * The environment key: a valid `env` parameter of the address, else the stored
 * key (any non-empty text), else prod.
 * @param {LeitorArmazenamento} armazenamento
 * @param {string} endereco the document's own address
 * @returns {string}
 */
export function getAmbienteSalvo(armazenamento, endereco) {
  try {
    const env = new URL(endereco).searchParams.get('env');
    if (env && ehChaveDoCatalogo(env)) return env;
  } catch {
    // an address that cannot be parsed is ignored
  }
  const salvo = lerSeguro(armazenamento, CHAVE_AMBIENTE);
  if (typeof salvo === 'string' && salvo !== '') return salvo;
  return AMBIENTE_PADRAO;
}

function ehEnderecoHttp(texto) {
  return typeof texto === 'string' && (texto.startsWith('http://') || texto.startsWith('https://'));
}

/**
 * Base address for an environment key. The address the shell was started
 * with for this run beats everything; then the stored override; both must
 * begin with http:// or https:// (lower case) and lose one trailing slash.
 * @param {string} ambiente
 * @param {LeitorArmazenamento} armazenamento
 * @param {string|null} [daExecucao] the shell's address for this run only (never stored)
 * @returns {string}
 */
export function getApiBaseFor(ambiente, armazenamento, daExecucao = null) {
  const override = ehEnderecoHttp(daExecucao) ? daExecucao : lerSeguro(armazenamento, CHAVE_OVERRIDE);
  if (ehEnderecoHttp(override)) return override.endsWith('/') ? override.slice(0, -1) : override;
  return ehChaveDoCatalogo(ambiente) ? AMBIENTES_TV[ambiente] : AMBIENTES_TV[AMBIENTE_PADRAO];
}

/**
 * Host name of a base address, for the environment list's labels.
 * @param {string} base
 */
export function hostDe(base) {
  try {
    return new URL(base).host;
  } catch {
    return String(base);
  }
}

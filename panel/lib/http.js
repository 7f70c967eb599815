// The one network operation of the panel: post JSON, get JSON back, never fail.

/**
 * @typedef {{success: false, error: string}} RespostaFalha
 */

// The failure answers made here, so a caller can tell "the cloud could not
// be read" from a readable answer that says `success` false.
const falhasDeTransporte = new WeakSet();

/**
 * @param {string} error
 * @returns {RespostaFalha}
 */
export function respostaFalha(error) {
  const r = { success: false, error };
  falhasDeTransporte.add(r);
  return r;
}

/**
 * True when `r` is the failure answer of a request that got no readable
 * answer: unreachable, no answer in time, a body that is not JSON (such as
 * an HTTP error page).
 * @param {unknown} r
 */
export function ehFalhaDeTransporte(r) {
  return r !== null && typeof r === 'object' && falhasDeTransporte.has(r);
}

/**
 * How long one request may take, answer body included. A cloud that holds a
 * request would otherwise keep the panel waiting for ever: the refresh never
 * reports an error and the settings overlay never opens.
 */
export const LIMITE_PEDIDO_MS = 10000;

/** The failure of a request that passed its time limit. */
export class TempoEsgotado extends Error {
  constructor(ms) {
    super(`sem resposta em ${Math.round(ms / 1000)} s (tempo esgotado)`);
    this.name = 'TempoEsgotado';
  }
}

/**
 * POST `data` as JSON to `url` and complete with the parsed body, whatever the
 * HTTP status. Transport and parse failures, and a request still unanswered
 * after `LIMITE_PEDIDO_MS`, complete with the failure answer.
 * @param {string} url
 * @param {object} data
 * @param {{fetch?: typeof fetch, console?: Console, limiteMs?: number,
 *   setTimeout?: typeof setTimeout, clearTimeout?: typeof clearTimeout}} [deps]
 * @returns {Promise<unknown>}
 */
export async function httpPost(url, data, deps = {}) {
  const doFetch = deps.fetch ?? globalThis.fetch;
  const saida = deps.console ?? globalThis.console;
  const limiteMs = deps.limiteMs ?? LIMITE_PEDIDO_MS;
  const armar = deps.setTimeout ?? globalThis.setTimeout;
  const desarmar = deps.clearTimeout ?? globalThis.clearTimeout;
  const controle = new AbortController();
  let esgotado = false;
  // Aborting ends the wait for the answer and for its body alike.
  const relogio = armar(() => {
    esgotado = true;
    controle.abort(new TempoEsgotado(limiteMs));
  }, limiteMs);
  try {
    const resposta = await doFetch(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(data),
      credentials: 'omit',
      signal: controle.signal,
    });
    const corpo = await resposta.text();
    return JSON.parse(corpo);
  } catch (e) {
    const falha = esgotado ? new TempoEsgotado(limiteMs) : e;
    saida.error('httpPost falhou:', falha);
    return respostaFalha(falha && falha.message ? String(falha.message) : String(falha));
  } finally {
    desarmar(relogio);
  }
}

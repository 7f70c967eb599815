// The one network operation of the panel: post JSON, get JSON back, never fail.

/**
 * @typedef {{success: false, error: string}} RespostaFalha
 */

/**
 * @param {string} error
 * @returns {RespostaFalha}
 */
export function respostaFalha(error) {
  return { success: false, error };
}

/**
 * POST `data` as JSON to `url` and complete with the parsed body, whatever the
 * HTTP status. Transport and parse failures complete with the failure answer.
 * @param {string} url
 * @param {object} data
 * @param {{fetch?: typeof fetch, console?: Console}} [deps]
 * @returns {Promise<unknown>}
 */
export async function httpPost(url, data, deps = {}) {
  const doFetch = deps.fetch ?? globalThis.fetch;
  const saida = deps.console ?? globalThis.console;
  try {
    const resposta = await doFetch(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(data),
      credentials: 'omit',
    });
    const corpo = await resposta.text();
    return JSON.parse(corpo);
  } catch (e) {
    saida.error('httpPost falhou:', e);
    return respostaFalha(e && e.message ? String(e.message) : String(e));
  }
}

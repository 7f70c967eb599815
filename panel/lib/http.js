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
 * How long the panel waits for the server to answer a request, and then for
 * each further piece of its body. A cloud that holds a request would
 * otherwise keep the panel waiting for ever: the refresh never reports an
 * error and the settings overlay never opens. A large answer that keeps
 * arriving is not cut: reading it may wait behind other work of the page.
 */
export const LIMITE_PEDIDO_MS = 10000;

/** The failure of a request that passed its time limit. */
export class TempoEsgotado extends Error {
  constructor(ms) {
    super(`sem resposta em ${Math.round(ms / 1000)} s (tempo esgotado)`);
    this.name = 'TempoEsgotado';
  }
}

/** The end of a request its caller let go of: nobody waits for its answer any more. */
export class Largado extends Error {
  constructor() {
    super('pedido largado');
    this.name = 'Largado';
  }
}

/**
 * A watch that ends the request when a whole limit passes with nothing new:
 * first the answer itself, then each piece of its body.
 */
function vigia({ limiteMs, armar, desarmar, controle }) {
  let progresso = 0;
  let visto = 0;
  let relogio = null;
  const v = {
    esgotado: false,
    avancou() { progresso++; },
    armar() {
      relogio = armar(() => {
        relogio = null;
        if (progresso !== visto) {
          visto = progresso;
          v.armar();
          return;
        }
        v.esgotado = true;
        controle.abort(new TempoEsgotado(limiteMs));
      }, limiteMs);
    },
    parar() {
      if (relogio !== null) desarmar(relogio);
      relogio = null;
    },
    /** A whole limit again from now. */
    reiniciar() {
      v.parar();
      visto = progresso;
      v.armar();
    },
  };
  return v;
}

/**
 * The body as text, read piece by piece so the watch sees it arrive; letting
 * go of the request cancels the rest of its transfer.
 * @param {Response} resposta
 * @param {{avancou: () => void}} sentinela
 * @param {AbortSignal} sinal
 */
async function lerCorpo(resposta, sentinela, sinal) {
  const leitor = resposta.body?.getReader?.();
  if (!leitor) return resposta.text();
  sinal.addEventListener('abort', () => leitor.cancel(sinal.reason).catch(() => {}), { once: true });
  const decodificador = new TextDecoder();
  const partes = [];
  for (;;) {
    const { done, value } = await leitor.read();
    if (done) break;
    sentinela.avancou();
    partes.push(decodificador.decode(value, { stream: true }));
  }
  partes.push(decodificador.decode());
  return partes.join('');
}

/**
 * POST `data` as JSON to `url` and complete with the parsed body, whatever the
 * HTTP status. Transport and parse failures, and a request whose answer (or
 * the rest of its body) stays away for `LIMITE_PEDIDO_MS`, complete with the
 * failure answer. A request let go of through `signal` stops at once, the
 * transfer of its body included, and completes with the failure answer
 * without a console line: it is the caller's choice, not a failure.
 * @param {string} url
 * @param {object} data
 * @param {{fetch?: typeof fetch, console?: Console, limiteMs?: number, signal?: AbortSignal,
 *   setTimeout?: typeof setTimeout, clearTimeout?: typeof clearTimeout}} [deps]
 * @returns {Promise<unknown>}
 */
export async function httpPost(url, data, deps = {}) {
  const doFetch = deps.fetch ?? globalThis.fetch;
  const saida = deps.console ?? globalThis.console;
  const limiteMs = deps.limiteMs ?? LIMITE_PEDIDO_MS;
  const controle = new AbortController();
  const sentinela = vigia({
    limiteMs, controle, armar: deps.setTimeout ?? globalThis.setTimeout, desarmar: deps.clearTimeout ?? globalThis.clearTimeout,
  });
  if (deps.signal?.aborted) return respostaFalha(new Largado().message);
  const largar = () => controle.abort(new Largado());
  deps.signal?.addEventListener('abort', largar);
  sentinela.armar();
  try {
    const resposta = await doFetch(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(data),
      credentials: 'omit',
      signal: controle.signal,
    });
    // The server has answered: from here on only a body that stops coming ends the request.
    sentinela.reiniciar();
    const corpo = await lerCorpo(resposta, sentinela, controle.signal);
    sentinela.parar();
    return JSON.parse(corpo);
  } catch (e) {
    if (!sentinela.esgotado && deps.signal?.aborted) return respostaFalha(new Largado().message);
    const falha = sentinela.esgotado ? new TempoEsgotado(limiteMs) : e;
    saida.error('httpPost falhou:', falha);
    return respostaFalha(falha && falha.message ? String(falha.message) : String(falha));
  } finally {
    sentinela.parar();
    deps.signal?.removeEventListener('abort', largar);
  }
}

// A cloud that holds requests: the chosen requests reach no server and never
// get an answer, as behind a hung proxy; the panel has to give up on them.
// Held in the browser, so nothing is left waiting in the stand-in when the
// test ends.

const ENDPOINTS = /\/sincronizar\/(api|sincronizar)\.php$/;

/**
 * @param {import('playwright-core').Page} pagina
 * @param {(corpo: any) => boolean} [reter] which requests to hold (default every one)
 * @returns {Promise<{retidos: () => number, soltar: () => Promise<void>}>}
 *   `retidos` counts the requests held so far; `soltar` holds no more (the
 *   cloud has recovered; the requests it held stay unanswered)
 */
export async function reterPedidos(pagina, reter = () => true) {
  let ativa = true;
  let retidos = 0;
  const rota = (r) => {
    const req = r.request();
    let corpo = null;
    try { corpo = JSON.parse(req.postData() ?? 'null'); } catch { corpo = null; }
    if (!ativa || req.method() !== 'POST' || !reter(corpo)) return r.fallback();
    retidos++;
    return undefined;
  };
  await pagina.route(ENDPOINTS, rota);
  return {
    retidos: () => retidos,
    // The route stays: removing it would send the held requests on.
    soltar: async () => {
      ativa = false;
    },
  };
}

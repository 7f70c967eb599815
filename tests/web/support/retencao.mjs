// A cloud that holds requests: the chosen requests reach no server and get
// no answer until the test lets them go, as behind a hung proxy. Held in the
// browser, so nothing is left waiting in the stand-in when the test ends.

const ENDPOINTS = /\/sincronizar\/(api|sincronizar)\.php$/;

/**
 * @param {import('playwright-core').Page} pagina
 * @param {(corpo: any) => boolean} [reter] which requests to hold (default every one)
 * @returns {Promise<{retidos: () => number, soltar: () => Promise<void>}>}
 *   `retidos` counts the requests held so far; `soltar` lets the held ones
 *   go on to the server and holds no more
 */
export async function reterPedidos(pagina, reter = () => true) {
  let ativa = true;
  let retidos = 0;
  const presos = [];
  const rota = async (r) => {
    const req = r.request();
    let corpo = null;
    try { corpo = JSON.parse(req.postData() ?? 'null'); } catch { corpo = null; }
    if (!ativa || req.method() !== 'POST' || !reter(corpo)) return r.fallback();
    retidos++;
    await new Promise((ok) => presos.push(ok));
    try {
      await r.continue();
    } catch {
      // the panel gave up on this request before it was let go
    }
  };
  await pagina.route(ENDPOINTS, rota);
  return {
    retidos: () => retidos,
    soltar: async () => {
      ativa = false;
      await pagina.unroute(ENDPOINTS, rota);
      for (const ok of presos.splice(0)) ok();
    },
  };
}

// Headless Chromium (Debian's) driven by playwright-core, and the one page
// opener of the browser tests: it prepares local storage, installs
// Playwright's clock and the test's init scripts before the panel's scripts run.
import { chromium } from 'playwright-core';
import { scriptPainel } from './painel.mjs';

const CHROMIUM = process.env.CHROMIUM_PATH || '/usr/bin/chromium';

export async function abrirNavegador() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
}

/**
 * Opens the panel document.
 * @param {import('playwright-core').Browser} navegador
 * @param {object} opcoes
 * @param {string} opcoes.documentos base address of the document server
 * @param {string} [opcoes.api] base address of the cloud (stored as painel_url_override)
 * @param {Record<string,string>} [opcoes.armazenamento] local storage items set once, before the first load
 * @param {string} [opcoes.query] query string of the document address, e.g. '?cliente=demo&painel=x'
 * @param {boolean|number} [opcoes.relogio] install Playwright's clock, running (a number sets its start time)
 * @param {number} [opcoes.agora] install Playwright's clock paused at this moment: no timer of the panel
 *   fires unless the test runs the clock; the opener then waits until start-up has drawn the clock
 * @param {[Function, unknown?][]} [opcoes.scripts] init scripts (`[function, argument]`) added before the load,
 *   after the clock, so they see its timers
 * @param {(pagina: import('playwright-core').Page) => Promise<void>} [opcoes.antes] run on the page before the load (routes)
 * @param {{width: number, height: number}} [opcoes.viewport]
 * @param {boolean} [opcoes.consola] keep the console lines (default true; long runs say false)
 * @param {boolean} [opcoes.esperarInicio] wait until the controller is on the global scope (default true)
 */
export async function abrirPainel(navegador, opcoes) {
  const contexto = await navegador.newContext({ viewport: opcoes.viewport ?? { width: 1920, height: 1080 } });
  // Loading the document took over Playwright's 30 s on a loaded machine.
  contexto.setDefaultNavigationTimeout(120000);
  const pagina = await contexto.newPage();
  const consola = [];
  if (opcoes.consola !== false) pagina.on('console', (m) => consola.push(m.text()));
  const erros = [];
  pagina.on('pageerror', (e) => erros.push(e));
  const itens = { ...(opcoes.armazenamento ?? {}) };
  if (opcoes.api) itens.painel_url_override = opcoes.api;
  await pagina.addInitScript((semente) => {
    if (sessionStorage.getItem('__semeado')) return;
    sessionStorage.setItem('__semeado', '1');
    for (const [k, v] of Object.entries(semente)) localStorage.setItem(k, v);
  }, itens);
  if (opcoes.agora !== undefined) {
    // The clock runs between install and pause, so it is installed a little earlier.
    await pagina.clock.install({ time: opcoes.agora - 5000 });
    await pagina.clock.pauseAt(opcoes.agora);
  } else if (opcoes.relogio !== undefined && opcoes.relogio !== false) {
    await pagina.clock.install(typeof opcoes.relogio === 'number' ? { time: opcoes.relogio } : {});
  }
  await pagina.addInitScript(...scriptPainel());
  for (const s of opcoes.scripts ?? []) await pagina.addInitScript(...s);
  if (opcoes.antes) await opcoes.antes(pagina);
  await pagina.goto(`${opcoes.documentos}/index.html${opcoes.query ?? ''}`);
  if (opcoes.esperarInicio === false) return { contexto, pagina, consola, erros };
  if (opcoes.agora !== undefined) await pagina.waitForFunction(() => globalThis.PAINEL && document.getElementById('relogio')?.textContent);
  else await pagina.waitForFunction(() => globalThis.PAINEL !== undefined);
  return { contexto, pagina, consola, erros };
}

/**
 * Answers the panel's cloud requests from the test itself, for faults that are
 * easier to stage here than in the stand-in.
 * @param {import('playwright-core').Page} pagina
 * @param {(corpo: any, url: string) => ({status?: number, json?: unknown, body?: string} | undefined | Promise<any>)} responder
 *   returning undefined lets the request through to the network
 */
export async function rotearApi(pagina, responder) {
  await pagina.route(/\/sincronizar\/(api|sincronizar)\.php$/, async (rota) => {
    const req = rota.request();
    if (req.method() === 'OPTIONS') return rota.continue();
    let corpo = null;
    try { corpo = JSON.parse(req.postData() ?? 'null'); } catch { corpo = null; }
    const r = await responder(corpo, req.url());
    if (r === undefined) return rota.continue();
    const headers = { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' };
    return rota.fulfill({ status: r.status ?? 200, headers, body: r.body ?? JSON.stringify(r.json) });
  });
}

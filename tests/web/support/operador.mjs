// Helpers for the settings-overlay tests: what the operator does (log in,
// open, save) and what the test reads back (requests, storage, visibility).

/**
 * Records every cloud request the page sends, answered or not.
 * @param {import('playwright-core').Page} pagina
 * @returns {{acao: string, tipo?: string, legado: boolean, corpo: any}[]}
 */
export function gravarRequisicoes(pagina) {
  const lista = [];
  pagina.on('request', (req) => {
    const m = /\/sincronizar\/(api|sincronizar)\.php$/.exec(req.url());
    if (!m || req.method() !== 'POST') return;
    let corpo = null;
    try { corpo = JSON.parse(req.postData() ?? 'null'); } catch { corpo = null; }
    lista.push({ acao: corpo?.acao, tipo: corpo?.tipo, legado: m[1] === 'sincronizar', corpo });
  });
  return lista;
}

/** @param {import('playwright-core').Page} pagina @param {string} sel */
export const visivel = (pagina, sel) => pagina.locator(sel).isVisible();

/** @param {import('playwright-core').Page} pagina */
export const lerConfigArmazenada = (pagina) => pagina.evaluate(() => localStorage.getItem('painel_v6'));

/** Waits until no login attempt runs. @param {import('playwright-core').Page} pagina */
export async function esperarFimLogin(pagina) {
  await pagina.waitForFunction(() => globalThis.PAINEL !== undefined && !globalThis.__painel.overlay().logando
    && document.querySelector('#btn-login-label').textContent === 'ENTRAR');
}

/**
 * Types the credentials and submits them, by ENTRAR or by Enter in a field.
 * Waits for the attempt to end (a blocking message shows, or the logged-in block).
 * @param {import('playwright-core').Page} pagina
 * @param {string} user
 * @param {string} pass
 * @param {{enter?: '#login-user'|'#login-pass'}} [como]
 */
export async function entrar(pagina, user, pass, como = {}) {
  await pagina.waitForSelector('#bloco-login', { state: 'visible' });
  await pagina.fill('#login-user', user);
  await pagina.fill('#login-pass', pass);
  const logsAntes = await pagina.evaluate(() => globalThis.__painel.logs().length);
  if (como.enter) await pagina.press(como.enter, 'Enter');
  else await pagina.click('#btn-login');
  await pagina.waitForFunction((n) => globalThis.__painel.overlay().bloqueio !== '' || globalThis.__painel.logs().length > n, logsAntes);
  await esperarFimLogin(pagina);
}

/** Opens the overlay with F2 and waits until it shows. @param {import('playwright-core').Page} pagina */
export async function abrirComF2(pagina) {
  await pagina.keyboard.press('F2');
  await pagina.waitForSelector('#overlay-config', { state: 'visible' });
  await pagina.waitForFunction(() => !globalThis.__painel.overlay().carregandoUnidades && !globalThis.__painel.overlay().carregandoPaineis);
}

/** The log as [tipo, msg] pairs, oldest first. @param {import('playwright-core').Page} pagina */
export const logs = (pagina) => pagina.evaluate(() => globalThis.__painel.logs().map((e) => [e.tipo, e.msg]).reverse());

/**
 * A settings record as stored under painel_v6.
 * @param {Partial<Record<'slug'|'monitorId'|'unidadeNome'|'user'|'painelUrlSlug'|'templateOverride', string|null>>} c
 */
export function configGuardada(c) {
  const base = { slug: null, monitorId: null, unidadeNome: null, user: null, painelUrlSlug: null };
  return JSON.stringify({ ...base, ...c });
}

/**
 * Stops the page's timers (refresh, clock, reloads) for the rest of the test:
 * jumps the fake clock an hour ahead, firing each due timer once, and pauses
 * it there. The page must have been opened with `relogio`.
 * @param {import('playwright-core').Page} pagina
 */
export async function pararRelogio(pagina) {
  await pagina.clock.pauseAt(Date.now() + 3_600_000);
}

// Helpers for the controller's browser tests: spies on the controller's
// methods installed before start-up, a stand-in for the shell's password
// bridge, and a recorder of the cloud requests.
import { abrirPainel, rotearApi } from './navegador.mjs';

/**
 * Opens the panel like `abrirPainel`, running `preparar(pagina)` on the new
 * page before the document is loaded (to add init scripts).
 * @param {import('playwright-core').Browser} navegador
 * @param {object} opcoes as for abrirPainel
 * @param {(pagina: import('playwright-core').Page) => Promise<void>} preparar
 */
export function abrirPainelPreparado(navegador, opcoes, preparar) {
  const comGancho = {
    newContext: async (o) => {
      const contexto = await navegador.newContext(o);
      return new Proxy(contexto, {
        get(alvo, nome) {
          if (nome === 'newPage') {
            return async () => {
              const p = await alvo.newPage();
              await preparar(p);
              return p;
            };
          }
          const v = Reflect.get(alvo, nome);
          return typeof v === 'function' ? v.bind(alvo) : v;
        },
      });
    },
  };
  return abrirPainel(comGancho, opcoes);
}

/**
 * Init script: when the controller reaches the global scope, wrap the named
 * methods so each call is recorded in `globalThis.__chamadas` (name, and
 * for `init` the password known at that moment).
 * @param {string[]} nomes
 */
export function scriptEspiao(nomes) {
  return [(lista) => {
    globalThis.__chamadas = [];
    let valor;
    Object.defineProperty(globalThis, 'PAINEL', {
      configurable: true,
      get: () => valor,
      set(app) {
        valor = app;
        for (const n of lista) {
          const original = app[n];
          app[n] = function (...args) {
            globalThis.__chamadas.push(n === 'init' ? `init(pass=${app.state.config.pass})` : n);
            return original.apply(this, args);
          };
        }
      },
    });
  }, nomes];
}

/**
 * Init script: a stand-in for the shell's bridge. Marks the root element and
 * answers the password commands from a store kept in local storage under
 * `__cofre` (so it survives reloads). `modo.falhar` lists commands that fail;
 * `modo.atrasoLerMs` delays the read's answer. Commands are recorded in
 * `globalThis.__pedidosShell`.
 * @param {{falhar?: string[], atrasoLerMs?: number}} modo
 */
export function scriptShell(modo = {}) {
  return [(m) => {
    globalThis.__pedidosShell = [];
    const marcar = () => document.documentElement?.setAttribute('data-quorvo-shell', '');
    if (document.documentElement) marcar();
    else new MutationObserver((_, obs) => { if (document.documentElement) { marcar(); obs.disconnect(); } }).observe(document, { childList: true });
    document.addEventListener('quorvo-pedido', (ev) => {
      const { id, cmd, args } = ev.detail;
      globalThis.__pedidosShell.push({ cmd, args });
      const responder = (r) => document.dispatchEvent(new CustomEvent('quorvo-resposta', { detail: { id, ...r } }));
      if ((m.falhar ?? []).includes(cmd)) return responder({ ok: false, erro: 'falhou' });
      if (cmd === 'senha.ler') {
        const r = { ok: true, valor: localStorage.getItem('__cofre') };
        return m.atrasoLerMs ? setTimeout(() => responder(r), m.atrasoLerMs) : responder(r);
      }
      if (cmd === 'senha.gravar') { localStorage.setItem('__cofre', args.senha); return responder({ ok: true, valor: null }); }
      if (cmd === 'senha.apagar') { localStorage.removeItem('__cofre'); return responder({ ok: true, valor: null }); }
      return responder({ ok: false, erro: 'comando desconhecido' });
    });
  }, modo];
}

/**
 * Answers the cloud requests with `responder` and records every request body
 * in the returned list.
 * @param {import('playwright-core').Page} pagina
 * @param {(corpo: any, url: string) => any} responder returns the JSON answer
 */
export async function gravarPedidos(pagina, responder) {
  const pedidos = [];
  await rotearApi(pagina, async (corpo, url) => {
    pedidos.push({ ...corpo, __legado: url.endsWith('/sincronizar.php') });
    const json = await responder(corpo, url);
    return { json: json === undefined ? { success: false } : json };
  });
  return pedidos;
}

/** The request's short name: acao plus tipo when it has one. */
export const nomePedido = (p) => (p.tipo ? `${p.acao}:${p.tipo}` : p.acao);

/** Moment at which the tests' paused clocks start (a Monday, 09:00 in UTC). */
export const INICIO_RELOGIO = Date.UTC(2026, 0, 5, 9, 0, 0);

/**
 * Installs Playwright's clock on the page, paused: no timer of the panel fires
 * until the test runs the clock (`pagina.clock.runFor`).
 * @param {import('playwright-core').Page} pagina
 */
export async function pararRelogio(pagina) {
  await pagina.clock.install({ time: INICIO_RELOGIO });
  await pagina.clock.pauseAt(INICIO_RELOGIO + 1000);
}

// Helpers for the controller's browser tests: a record of start-up as the
// page lives it, the stand-in for the shell's bridge, and a recorder of the
// cloud requests.
import { rotearApi } from './navegador.mjs';
import { COMANDOS_PONTE } from '../../../panel/plataforma/ponte.js';

/**
 * Init script: start-up as the page lives it, in order, in `globalThis.__linha`:
 * each cloud request the page sends (`acao`, or `acao:tipo`) and each write of
 * the layout on #app (`desenho`), which a full render makes and a refresh's
 * own draw does not.
 */
export function scriptLinhaDoTempo() {
  return [() => {
    const linha = [];
    globalThis.__linha = linha;
    const buscar = globalThis.fetch;
    globalThis.fetch = function (endereco, opcoes, ...resto) {
      try {
        const c = JSON.parse(opcoes?.body);
        linha.push(c.tipo ? `${c.acao}:${c.tipo}` : c.acao);
      } catch {
        // not a cloud request
      }
      return buscar.call(this, endereco, opcoes, ...resto);
    };
    new MutationObserver((registros) => { for (let i = 0; i < registros.length; i++) linha.push('desenho'); })
      .observe(document, { subtree: true, attributes: true, attributeFilter: ['data-layout'] });
  }];
}

/** A step of start-up, from what the page did: a full render, or the requests of one load. */
function etapa(e) {
  if (e === 'desenho') return 'render';
  if (e === 'OBTER_PAINEL_CONFIG') return 'configuração';
  if (e.endsWith(':UNIDADES')) return 'unidades';
  return 'atualização';
}

/**
 * Waits until start-up (recorded by `scriptLinhaDoTempo`) has made its
 * `renders`-th full render; gives its steps in order: 'render',
 * 'configuração', 'unidades' and 'atualização' (a refresh's requests).
 * @param {import('playwright-core').Page} pagina
 * @param {number} renders
 */
export async function fimDoInicio(pagina, renders) {
  await pagina.waitForFunction((n) => globalThis.__linha.filter((e) => e === 'desenho').length >= n, renders);
  const linha = await pagina.evaluate(() => globalThis.__linha);
  return linha.map(etapa).filter((e, i, todas) => i === 0 || e !== todas[i - 1]);
}

/**
 * Init script: how many times each periodic timer of the page has fired so
 * far, by its period in milliseconds, in `globalThis.__disparos` (installed
 * after Playwright's clock, so it counts the clock's timers).
 */
export function scriptDisparos() {
  return [() => {
    const disparos = {};
    globalThis.__disparos = disparos;
    const repetir = globalThis.setInterval;
    globalThis.setInterval = function (fn, ms, ...args) {
      disparos[ms] ??= 0;
      return repetir.call(this, (...a) => {
        disparos[ms]++;
        return fn(...a);
      }, ms, ...args);
    };
  }];
}

/**
 * Init script: a stand-in for the shell's bridge. Marks the root element and
 * answers the commands the document sends. It knows the commands the bridge's
 * declaration file declares, as the shell does: any other name, or a notice
 * sent as a request, fails as unknown; a declared command it is not told to
 * answer fails as unavailable. Requests are recorded in `globalThis.__pedidosShell`.
 * - the password commands: from a store kept in local storage under `__cofre`
 *   (it survives reloads; the opener's `armazenamento` seeds it);
 * - `falhar`: commands that fail; `atrasoLerMs` delays the password read's answer;
 * - `monitores`: the displays `monitores.listar` reports (`monitores.escolher` is taken);
 * - `fala`: 'imediata' answers speech at once, 'manual' answers `fala.falar`
 *   when the test calls `globalThis.__terminarFalaShell(ok)`;
 * - `recuperacao` marks the load as one the shell made for recovery, and
 *   `chamadas.retomar` is answered with `estados`;
 * - `avisos`: notices (no answer) are recorded in `globalThis.__avisosShell`.
 * @param {{falhar?: string[], atrasoLerMs?: number, monitores?: {id: string, name: string}[],
 *   fala?: 'imediata'|'manual', recuperacao?: boolean, estados?: Record<string,string>, avisos?: boolean}} [modo]
 */
export function scriptShell(modo = {}) {
  return [(m) => {
    globalThis.__pedidosShell = [];
    globalThis.__avisosShell = [];
    const falasPendentes = [];
    globalThis.__terminarFalaShell = (ok = true) => falasPendentes.shift()?.(ok ? { ok: true, valor: null } : { ok: false, erro: 'falhou' });
    // Requests to the commands in `m.calado` get no answer until the test gives one.
    const calados = [];
    globalThis.__responderCalados = (valor) => calados.splice(0).forEach((responder) => responder({ ok: true, valor }));
    const marcar = () => {
      document.documentElement?.setAttribute('data-quorvo-shell', '');
      if (m.recuperacao) document.documentElement?.setAttribute('data-quorvo-recuperacao', '');
    };
    if (document.documentElement) marcar();
    else new MutationObserver((_, obs) => { if (document.documentElement) { marcar(); obs.disconnect(); } }).observe(document, { childList: true });
    const declarado = (cmd, via) => Object.hasOwn(m.comandos, cmd) && m.comandos[cmd].via === via;
    if (m.avisos) {
      document.addEventListener('quorvo-aviso', (ev) => {
        if (declarado(ev.detail.cmd, 'aviso')) globalThis.__avisosShell.push(ev.detail);
      });
    }
    document.addEventListener('quorvo-pedido', (ev) => {
      const { id, cmd, args } = ev.detail;
      globalThis.__pedidosShell.push({ cmd, args });
      const responder = (r) => document.dispatchEvent(new CustomEvent('quorvo-resposta', { detail: { id, ...r } }));
      const ok = (valor = null) => responder({ ok: true, valor });
      if (!declarado(cmd, 'pedido')) return responder({ ok: false, erro: 'comando desconhecido' });
      if ((m.falhar ?? []).includes(cmd)) return responder({ ok: false, erro: 'falhou' });
      if ((m.calado ?? []).includes(cmd)) return calados.push(responder);
      if (cmd === 'senha.ler') {
        const valor = localStorage.getItem('__cofre');
        return m.atrasoLerMs ? setTimeout(() => ok(valor), m.atrasoLerMs) : ok(valor);
      }
      if (cmd === 'senha.gravar') { localStorage.setItem('__cofre', args.senha); return ok(); }
      if (cmd === 'senha.apagar') { localStorage.removeItem('__cofre'); return ok(); }
      if (m.monitores && cmd === 'monitores.listar') return ok(m.monitores);
      if (m.monitores && cmd === 'monitores.escolher') return ok();
      if (m.fala === 'manual' && cmd === 'fala.falar') return falasPendentes.push(responder);
      if (m.fala && cmd.startsWith('fala.')) return ok();
      if (cmd === 'chamadas.retomar') return ok(m.estados ?? null);
      return responder({ ok: false, erro: 'indisponível' });
    });
  }, { ...modo, comandos: COMANDOS_PONTE }];
}

/** A responder's answer for "no readable answer": an HTTP error page that is not JSON. */
export const CORPO_ILEGIVEL = Symbol('corpo ilegível');

/**
 * Answers the cloud requests with `responder` and records every request body
 * in the returned list.
 * @param {import('playwright-core').Page} pagina
 * @param {(corpo: any, url: string) => any} responder returns the JSON answer, or `CORPO_ILEGIVEL`
 */
export async function gravarPedidos(pagina, responder) {
  const pedidos = [];
  await rotearApi(pagina, async (corpo, url) => {
    pedidos.push({ ...corpo, __legado: url.endsWith('/sincronizar.php') });
    const json = await responder(corpo, url);
    if (json === CORPO_ILEGIVEL) return { status: 503, body: '<html>Serviço indisponível</html>' };
    return { json: json === undefined ? { success: false } : json };
  });
  return pedidos;
}

/** The request's short name: acao plus tipo when it has one. */
export const nomePedido = (p) => (p.tipo ? `${p.acao}:${p.tipo}` : p.acao);

/** Moment at which the tests' paused clocks start (a Monday, 09:00 in UTC). */
export const INICIO_RELOGIO = Date.UTC(2026, 0, 5, 9, 0, 0);

/**
 * Where the controller tests' clock stands (the opener's `agora`): no timer
 * of the panel fires until the test runs the clock (`pagina.clock.runFor`).
 */
export const RELOGIO_PARADO = INICIO_RELOGIO + 1000;

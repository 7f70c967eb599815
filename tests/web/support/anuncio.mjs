// Helpers for the call and announcement tests: a panel opened with the clock
// paused and a stubbed speech facility, a snapshot of the call state, and
// steps that move the clock until the announcement timer has ticked.
import { gravarPedidos } from './controlador.mjs';
import { scriptFalaWeb } from './fala.mjs';

/**
 * Opens the panel with no stored settings (no refresh runs), the web speech
 * stand-in and the cloud answered by `responder`; the clock is paused once
 * start-up has started the announcement timer.
 * @param {{abrir: Function}} suite the file's fixture (suite.mjs)
 * With `nuvem` (the cloud stand-in's address) the requests go there instead.
 * @param {{responder?: (corpo: any) => any, scripts?: any[][], armazenamento?: Record<string,string>, nuvem?: string,
 *   viewport?: {width: number, height: number}}} [opcoes]
 */
export async function abrirComFala(suite, opcoes = {}) {
  let pedidos = [];
  const aberto = await suite.abrir({
    api: opcoes.nuvem ?? 'http://nuvem.test',
    relogio: true,
    armazenamento: opcoes.armazenamento ?? {},
    scripts: opcoes.scripts ?? [scriptFalaWeb()],
    viewport: opcoes.viewport,
    antes: async (p) => {
      if (!opcoes.nuvem) pedidos = await gravarPedidos(p, opcoes.responder ?? (() => ({ success: true, data: [] })));
    },
  });
  const { pagina } = aberto;
  await pagina.waitForFunction(() => globalThis.__painel.timers()?.audio !== undefined);
  await pausarRelogio(pagina);
  return { ...aberto, pedidos };
}

/** Pauses the panel's clock a moment from now (retried if that moment has passed). */
async function pausarRelogio(pagina) {
  for (let tentativa = 0; ; tentativa++) {
    try {
      await pagina.clock.pauseAt(await pagina.evaluate(() => Date.now() + 500));
      return;
    } catch (e) {
      if (tentativa >= 5 || !/past/.test(String(e))) throw e;
    }
  }
}

/** The call state as the panel shows and keeps it. */
export function estado(pagina) {
  return pagina.evaluate(() => {
    const c = globalThis.__painel.chamadas();
    const ov = document.getElementById('chamada-fullscreen');
    const txt = (id) => document.getElementById(id).textContent;
    return {
      fila: c.fila.map((i) => i.nome_paciente),
      falando: c.falando,
      atual: c.maisRecente?.nome_paciente ?? null,
      overlay: ov.classList.contains('ativo'),
      aria: ov.getAttribute('aria-hidden'),
      cf: [txt('cf-nome'), txt('cf-destino'), txt('cf-prof')],
      historico: c.historico.map((e) => e.nome_paciente),
      ts: c.historico[0]?.ts ?? null,
      frases: globalThis.__fala ? globalThis.__fala.lista() : [],
      agora: Date.now(),
    };
  });
}

/**
 * Moves the clock in 250 ms steps until `cond(estado)` holds (at most 10 s of
 * panel time); returns that state.
 */
export async function avancarAte(pagina, cond, descricao = 'condition') {
  for (let i = 0; i < 40; i++) {
    const e = await estado(pagina);
    if (cond(e)) return e;
    await pagina.clock.runFor(250);
  }
  throw new Error(`panel never reached: ${descricao}`);
}

/** Moves the clock to the panel moment `t` (ms since the epoch). */
export async function avancarPara(pagina, t) {
  const agora = await pagina.evaluate(() => Date.now());
  if (t > agora) await pagina.clock.runFor(t - agora);
}

/** An attendance record in a given status. */
export const atendimento = (id, status, extra = {}) => ({
  id_atendimento: id, status_atendimento: status, nome_paciente: `P${id}`, tipo_atendimento: 'CRM', ...extra,
});

/** Hands a refresh's answer to call detection. */
export const detectar = (pagina, lista) => pagina.evaluate((l) => globalThis.PAINEL.detectarNovasChamadas(l), lista);

/**
 * Lets the announcement of the next queued call run to its end: tick, voice
 * at 1200 ms, end reported, closing 1800 ms later.
 */
export async function anunciarProxima(pagina) {
  const antes = (await estado(pagina)).frases.length;
  const e = await avancarAte(pagina, (s) => s.falando && s.frases.length === antes, 'an announcement starts');
  await avancarPara(pagina, e.ts + 1200);
  await pagina.evaluate(() => globalThis.__fala.terminar());
  await pagina.clock.runFor(1800);
}

/**
 * The recorded requests that pass `filtro`, once there are at least `n` of
 * them: uploads travel the real network path while the page's clock is
 * paused, so they may arrive after the step that sent them returned.
 * @param {object[]} pedidos the live list of `gravarPedidos`
 * @param {(p: object) => boolean} filtro
 * @param {number} n
 */
export async function esperarPedidos(pedidos, filtro, n) {
  // Generous: on a loaded machine the real network path can take seconds.
  for (const fim = Date.now() + 30000; Date.now() < fim && pedidos.filter(filtro).length < n;) {
    await new Promise((ok) => setTimeout(ok, 25));
  }
  return pedidos.filter(filtro);
}

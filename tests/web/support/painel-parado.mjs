// Opens the panel with Playwright's clock paused at a chosen moment, so no
// timer of the panel fires unless the test advances the clock: refreshes and
// announcements run only when the test asks for them.
import { binarioCloudsim } from './cloudsim.mjs';

/** The stored settings record of a tenant that is logged in (no panel chosen). */
export function configArmazenada(extra = {}) {
  return JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: null, ...extra });
}

/**
 * @param {import('playwright-core').Browser} navegador
 * @param {object} opcoes
 * @param {string} opcoes.documentos base address of the document server
 * @param {string} [opcoes.api] base address of the cloud
 * @param {Record<string,string>} [opcoes.armazenamento] local storage items set before the first load
 * @param {number} opcoes.agora the paused clock's time
 * @param {(pagina: import('playwright-core').Page) => Promise<void>} [opcoes.antes] e.g. routes to install before loading
 * @param {boolean} [opcoes.consola] keep the console lines (default true; long runs say false)
 */
export async function abrirPainelParado(navegador, opcoes) {
  const contexto = await navegador.newContext({ viewport: { width: 1920, height: 1080 } });
  const pagina = await contexto.newPage();
  const consola = [];
  const erros = [];
  if (opcoes.consola !== false) pagina.on('console', (m) => consola.push(m.text()));
  pagina.on('pageerror', (e) => erros.push(e));
  const itens = { ...(opcoes.armazenamento ?? {}) };
  if (opcoes.api) itens.painel_url_override = opcoes.api;
  await pagina.addInitScript((semente) => {
    if (sessionStorage.getItem('__semeado')) return;
    sessionStorage.setItem('__semeado', '1');
    for (const [k, v] of Object.entries(semente)) localStorage.setItem(k, v);
  }, itens);
  // The clock runs between install and pause, so it is installed a little earlier.
  await pagina.clock.install({ time: opcoes.agora - 5000 });
  await pagina.clock.pauseAt(opcoes.agora);
  if (opcoes.antes) await opcoes.antes(pagina);
  await pagina.goto(`${opcoes.documentos}/index.html`);
  await pagina.waitForFunction(() => globalThis.PAINEL?.state?.relogio);
  return { contexto, pagina, consola, erros };
}

/** Waits until the start-up refresh (or the one under way) has finished. */
export async function esperarSync(pagina) {
  await pagina.waitForFunction(() => ['ok', 'erro'].includes(globalThis.PAINEL.state.statusSync));
}

/** Whether the stand-in can be started here. */
export function temCloudsim() {
  try {
    binarioCloudsim();
    return true;
  } catch {
    return false;
  }
}

/** A waiting attendance of the demo tenant's first unit, with fields to override. */
export function atendimento(id, campos = {}) {
  return {
    id_atendimento: id,
    nome_paciente: `Paciente ${id}`,
    nome_profissional: '',
    cbo: '',
    unidade_saude: 'UBS Centro',
    status_atendimento: 'AGUARDANDO',
    tipo_atendimento: '',
    local_atendimento: '',
    classificacao_risco: 'VERDE',
    prioridade_risco: 1,
    idade: 30,
    sexo: 'F',
    destino: '',
    dt_inicio: '2026-12-15T08:00:00',
    ...campos,
  };
}

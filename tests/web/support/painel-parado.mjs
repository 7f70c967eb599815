// For the tests that open the panel with Playwright's clock paused at a
// chosen moment (the opener's `agora`), so refreshes and announcements run
// only when the test asks for them: stored settings, a waiting attendance,
// and a wait for the refresh under way.
import { binarioCloudsim } from './cloudsim.mjs';

/** The stored settings record of a tenant that is logged in (no panel chosen). */
export function configArmazenada(extra = {}) {
  return JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: null, ...extra });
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

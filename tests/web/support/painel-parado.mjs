// For the tests that open the panel with Playwright's clock paused at a
// chosen moment (the opener's `agora`), so refreshes and announcements run
// only when the test asks for them: stored settings, a waiting attendance,
// a wait for the refresh under way, and an opening on given attendances.

/** The stored settings record of a tenant that is logged in (no panel chosen). */
export function configArmazenada(extra = {}) {
  return JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: null, ...extra });
}

/** Waits until the start-up refresh (or the one under way) has finished. */
export async function esperarSync(pagina) {
  await pagina.waitForFunction(() => ['ok', 'erro'].includes(globalThis.__painel.sync()));
}

/**
 * Puts `atendimentos` on the stand-in's demo tenant (after a reset), opens the
 * panel logged in to it with the clock paused at `agora`, and waits for the
 * start-up refresh.
 * @param {{nuvem: any, abrir: Function}} suite the file's fixture, with the stand-in
 * @param {unknown[]} atendimentos
 * @param {{agora: number, config?: string}} opcoes `config`: the stored settings record
 */
export async function abrirComAtendimentos(suite, atendimentos, { agora, config = configArmazenada() }) {
  await suite.nuvem.controle('POST', 'reset');
  await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos });
  const aberto = await suite.abrir({ api: suite.nuvem.base, agora, armazenamento: { painel_v6: config } });
  await esperarSync(aberto.pagina);
  return aberto;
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

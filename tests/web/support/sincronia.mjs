/* global PAINEL */
// Drives refreshes against a real peer while the page runs on Playwright's
// paused clock: the clock starts the timers, the answers arrive in real time.
import { setTimeout as esperar } from 'node:timers/promises';

/**
 * Waits (in real time) until every refresh started so far has applied its
 * result, and at least `minimo` refreshes have been applied (start-up may
 * still be on its way to the first one).
 */
export async function assentar(pagina, limiteMs = 60000, minimo = 0) {
  const fim = Date.now() + limiteMs;
  for (;;) {
    const pronto = await pagina.evaluate((min) => {
      const { iniciadas, aplicada } = PAINEL.contagemAtualizacoes();
      return aplicada >= Math.max(iniciadas, min) && globalThis.__painel.sync() !== 'sincronizando';
    }, minimo);
    if (pronto) return;
    if (Date.now() > fim) throw new Error('refreshes never settled');
    await esperar(20);
  }
}

/** Polls (in real time, at most 30 s) until `cond()` holds. */
export async function ate(cond, descricao) {
  for (let i = 0; i < 300; i++) {
    if (await cond()) return;
    await esperar(100);
  }
  throw new Error(`never happened: ${descricao}`);
}

/** Runs the clock for `n` refresh intervals, then lets the answers arrive. */
export async function ticks(pagina, n = 1) {
  const intervalo = await pagina.evaluate(() => globalThis.__painel.painel()?.intervalo_atualizacao_ms ?? 2000);
  await pagina.clock.runFor(intervalo * n);
  await assentar(pagina);
}

/** What the panel shows about its data and calls. */
export function retrato(pagina) {
  return pagina.evaluate(() => {
    const p = globalThis.__painel;
    const ind = document.getElementById('sync-indicator');
    return {
      sync: p.sync(),
      classe: [...ind.classList].filter((c) => c.startsWith('sync-') && c !== 'sync-indicator'),
      pacientes: p.atendimentos().length,
      cartoes: document.querySelectorAll('#scroll-fila [data-id]').length,
      vazio: document.getElementById('vazio-sub').textContent,
      frases: (globalThis.__fala?.lista() ?? []).map((f) => f.texto),
      historico: p.chamadas().historico.map((e) => e.nome_paciente),
    };
  });
}

// What the shell needs to bring the panel back after a fault: a sign that
// the refresh timer runs, and the call statuses already handled, so that a
// reload the shell makes for recovery does not announce those calls again.
// Only attendance ids and statuses leave the document, never a name.
import { avisarShell, pedirAoShell, carregadoParaRecuperacao } from '../plataforma/ponte.js';

/** The shell reloads a document whose timer stays silent for minutes; once a minute is plenty. */
const PERIODO_VIVO_MS = 60000;

/** @param {{estado: object}} deps the state record */
export function criarRecuperacao({ estado: s }) {
  let ultimoAvisoVivo;

  /** Called from the refresh timer's tick: tells the shell the timer runs, at most once a minute. */
  function avisarTimerVivo() {
    const agora = performance.now();
    if (ultimoAvisoVivo !== undefined && agora - ultimoAvisoVivo < PERIODO_VIVO_MS) return;
    ultimoAvisoVivo = agora;
    avisarShell('painel.vivo');
  }

  /**
   * Hands the shell statuses that changed. The announcer hands over a new
   * call's status only once the call is announced, so a call still waiting
   * in the queue is announced after a recovery.
   * They go as one JSON text: crossing to the shell's script world, a string
   * costs well under a millisecond where an object of thousands of entries
   * costs tens, inside the refresh's own task.
   * @param {Record<string, string>} estados id → normalised status
   */
  function guardarEstadosDeChamada(estados) {
    if (Object.keys(estados).length > 0) avisarShell('chamadas.guardar', { estados: JSON.stringify(estados) });
  }

  /**
   * On a load the shell made for recovery: the statuses it kept go back into
   * the cache before the first refresh. Any other load starts empty.
   */
  async function retomarEstadosDeChamada() {
    if (!carregadoParaRecuperacao()) return;
    try {
      const estados = await pedirAoShell('chamadas.retomar');
      if (!estados || typeof estados !== 'object') return;
      let n = 0;
      for (const [chave, status] of Object.entries(estados)) {
        if (typeof status !== 'string') continue;
        s._cacheStatus.set(chave, status);
        n++;
      }
      console.log(`♻️ Painel recarregado pelo programa: ${n} estados de atendimento retomados`);
    } catch (e) {
      console.warn(`Estados de atendimento não retomados: ${e?.message ?? e}`);
    }
  }

  return { avisarTimerVivo, guardarEstadosDeChamada, retomarEstadosDeChamada };
}

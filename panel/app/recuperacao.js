// Methods of App: see app/App.js for how they are composed.
// What the shell needs to bring the panel back after a fault: a sign that
// the refresh timer runs, and the call statuses already handled, so that a
// reload the shell makes for recovery does not announce those calls again.
// Only attendance ids and statuses leave the document, never a name.
import { avisarShell, pedirAoShell, carregadoParaRecuperacao } from '../plataforma/ponte.js';

/** The shell reloads a document whose timer stays silent for minutes; once a minute is plenty. */
const PERIODO_VIVO_MS = 60000;

export const metodosRecuperacao = {
  /** Called from the refresh timer's tick: tells the shell the timer runs, at most once a minute. */
  avisarTimerVivo() {
    const agora = performance.now();
    if (this._ultimoAvisoVivo !== undefined && agora - this._ultimoAvisoVivo < PERIODO_VIVO_MS) return;
    this._ultimoAvisoVivo = agora;
    avisarShell('painel.vivo');
  },

  /**
   * Hands the shell statuses that changed, except new calls: those are
   * handed over when they are announced (`guardarChamadaAnunciada`), so a
   * call still waiting in the queue is announced after a recovery.
   * @param {Record<string, string>} estados id → normalised status
   */
  guardarEstadosDeChamada(estados) {
    if (Object.keys(estados).length > 0) avisarShell('chamadas.guardar', { estados });
  },

  /**
   * Remembers which id and status a queued call item stands for.
   * @param {object} item @param {string} chave @param {string} status
   */
  marcarChamadaPendente(item, chave, status) {
    this._chamadasPendentes ??= new WeakMap();
    this._chamadasPendentes.set(item, { chave, status });
  },

  /**
   * A call became current: its status goes to the shell, unless the
   * attendance has moved on since it was queued.
   * @param {object} item
   */
  guardarChamadaAnunciada(item) {
    const pendente = this._chamadasPendentes?.get(item);
    if (!pendente) return;
    this._chamadasPendentes.delete(item);
    if (this.state._cacheStatus.get(pendente.chave) !== pendente.status) return;
    this.guardarEstadosDeChamada({ [pendente.chave]: pendente.status });
  },

  /**
   * On a load the shell made for recovery: the statuses it kept go back into
   * the cache before the first refresh. Any other load starts empty.
   */
  async retomarEstadosDeChamada() {
    if (!carregadoParaRecuperacao()) return;
    try {
      const estados = await pedirAoShell('chamadas.retomar');
      if (!estados || typeof estados !== 'object') return;
      let n = 0;
      for (const [chave, status] of Object.entries(estados)) {
        if (typeof status !== 'string') continue;
        this.state._cacheStatus.set(chave, status);
        n++;
      }
      console.log(`♻️ Painel recarregado pelo programa: ${n} estados de atendimento retomados`);
    } catch (e) {
      console.warn(`Estados de atendimento não retomados: ${e?.message ?? e}`);
    }
  },
};

// Methods of App: see app/App.js for how they are composed.
// Calls: detection from each refresh, the announcement queue and the history.
import { detectarChamadas, historicoCom, dadosHistorico } from '../lib/chamadas.js';
import { DESTINO_POR_CONSELHO, obterDestino } from '../lib/destino.js';
import { tipoDadoHistorico } from '../lib/historico.js';
import { pedidoSincronizar } from '../lib/acoes.js';
import { comoTexto } from '../lib/texto.js';
import { iniciais } from '../lib/log.js';

export const metodosChamadas = {
  DESTINO_POR_CONSELHO,

  /**
   * The destination room of an attendance (never empty, never a unit's name).
   * @param {object} p attendance record
   */
  obterDestino(p) {
    return obterDestino(p);
  },

  /**
   * Queues every attendance of a refresh's answer that has just entered a call
   * status. Idempotent per status: a call already seen in the same status is
   * never queued again, so overlapping refreshes cannot call anyone twice.
   * @param {object[]} novosDados attendance records
   */
  detectarNovasChamadas(novosDados) {
    const mudancas = {};
    const novas = detectarChamadas(novosDados, this.state._cacheStatus, (p) => this.obterDestino(p), (chave, status, item) => {
      if (item) {
        this.marcarChamadaPendente(item, chave, status);
        delete mudancas[chave];
      } else {
        mudancas[chave] = status;
      }
    });
    this.guardarEstadosDeChamada(mudancas);
    for (const item of novas) {
      this.state.filaAudio.push(item);
      // The name stays on the screen and in memory; the console, which ends
      // up in the system journal, gets the initials only.
      const nome = comoTexto(item.nome_paciente);
      this.addLog('CHAMADA', `📢 ${nome} → ${item.destino}`, 'success', `📢 ${iniciais(nome)} → ${item.destino}`);
    }
  },

  /** Announcement timer tick: the next call becomes current, when idle. */
  processarFilaAudio() {
    const s = this.state;
    if (s.estaFalando || s.filaAudio.length === 0) return;
    const item = s.filaAudio.shift();
    s.chamadaMaisRecente = item;
    this.guardarChamadaAnunciada(item);
    s.ultimosChamados = historicoCom(s.ultimosChamados, item, Date.now());
    this.salvarHistoricoVisual().catch(() => {});
    try {
      this.renderChamadaAtual();
      this.renderHistorico();
    } catch (e) {
      console.error('render da chamada falhou:', e);
    }
    this.executarVoz(item);
  },

  /** Posts the history of the last calls for the panel's unit; the answer is not read. */
  async salvarHistoricoVisual() {
    const c = this.state.config ?? {};
    if (!comoTexto(c.slug) || !comoTexto(c.user)) return;
    // Taken now: the upload carries the history as it was when the call became current.
    const pedido = pedidoSincronizar(
      { slug: c.slug, user: c.user, pass: c.pass },
      tipoDadoHistorico(this.state.painel?.unidade_saude, c.unidadeNome),
      dadosHistorico(this.state.ultimosChamados),
    );
    try {
      await this.httpPost(this.API_URL_LEGADA, pedido);
    } catch {
      // the next call posts the whole history again
    }
  },
};

// Methods of App: see app/App.js for how they are composed.
// The data refresh: asks the cloud's attendance sources one after the other,
// keeps the richest answer, hands it to call detection and re-renders.
import { pedidoLerDadosPainel, pedidoDadosSincronizados, pedidoLerDadosLegado } from '../lib/acoes.js';
import {
  ORIGEM_NOVA, ORIGEM_LEGADA, MSG_FALHA_SYNC,
  candidatoCanonico, candidatoSincronizados, precisaLegado, ordenarCandidatos, linhaSync,
} from '../lib/atendimentos.js';
import { textoHora } from '../lib/datas.js';
import { rodarPasso } from '../lib/passo.js';

/** Runs a step that belongs to another part of the panel; its failure must not stop the refresh. */
function protegido(nome, passo) {
  rodarPasso(passo, (e) => console.error(`${nome} falhou:`, e));
}

export const metodosSincronizacao = {
  /**
   * One refresh. Refreshes may overlap (the timer does not wait); each is
   * numbered when it starts, and when it ends after a newer one has already
   * ended, its answer is dropped: applying it would roll the queue back and
   * put old statuses back into call detection, which would call again.
   */
  async atualizarDados() {
    const slug = this.state.config?.slug;
    if (!slug) return;

    const seq = (this._seqAtualizacao = (this._seqAtualizacao ?? 0) + 1);

    protegido('carregarRegrasVozCbo', () => this.carregarRegrasVozCbo());
    this.state.statusSync = 'sincronizando';
    protegido('renderSyncIndicator', () => this.renderSyncIndicator());

    const candidatos = await this._buscarCandidatos(slug);

    if (seq < (this._seqAplicada ?? 0)) return;
    this._seqAplicada = seq;
    this._aplicarCandidatos(candidatos);
  },

  /**
   * Asks the sources in order and returns every usable answer.
   * @param {string} slug
   * @returns {Promise<import('../lib/atendimentos.js').Candidato[]>}
   */
  async _buscarCandidatos(slug) {
    // httpPost never fails; this guard only keeps a fault elsewhere from
    // leaving the refresh half done.
    const pedir = async (url, corpo) => {
      try {
        return await this.httpPost(url, corpo);
      } catch (e) {
        console.error('httpPost falhou:', e);
        return null;
      }
    };
    const candidatos = [];
    const r1 = await pedir(this.API_URL_NOVA, pedidoLerDadosPainel(slug, 'ATENDIMENTOS'));
    const c1 = candidatoCanonico(r1, ORIGEM_NOVA);
    if (c1) candidatos.push(c1);

    const r2 = await pedir(this.API_URL_NOVA, pedidoDadosSincronizados(slug));
    const c2 = candidatoSincronizados(r2);
    if (c2) candidatos.push(c2);

    if (precisaLegado(candidatos)) {
      const r3 = await pedir(this.API_URL_LEGADA, pedidoLerDadosLegado(slug, 'ATENDIMENTOS'));
      const c3 = candidatoCanonico(r3, ORIGEM_LEGADA);
      if (c3) candidatos.push(c3);
    }
    return candidatos;
  },

  /**
   * Applies a refresh's outcome to the state, logs it and re-renders.
   * @param {import('../lib/atendimentos.js').Candidato[]} candidatos
   */
  _aplicarCandidatos(candidatos) {
    const st = this.state;
    if (candidatos.length > 0) {
      const ordenados = ordenarCandidatos(candidatos);
      const escolhido = ordenados[0];
      // Detection compares with what it saw before, so it runs while
      // `pacientes` still holds the previous list.
      protegido('detectarNovasChamadas', () => this.detectarNovasChamadas(escolhido.dados));
      st.pacientes = escolhido.dados;
      st.ultimaAtualizacao = textoHora(Date.now());
      st.statusSync = 'ok';
      const { msg, tipo } = linhaSync(ordenados, this._filaAtual().length);
      protegido('addLog', () => this.addLog('SYNC', msg, tipo));
    } else {
      st.statusSync = 'erro';
      protegido('addLog', () => this.addLog('SYNC', MSG_FALHA_SYNC, 'error'));
    }
    for (const nome of ['renderFila', 'renderChamadaAtual', 'renderContador', 'renderSyncIndicator', 'renderDiag']) {
      protegido(nome, () => this[nome]());
    }
  },
};

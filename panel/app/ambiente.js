// Methods of App: see app/App.js for how they are composed.
// The environment in force and the two endpoint addresses.
import { getApiBaseFor, CHAVE_AMBIENTE, AMBIENTES_TV, hostDe } from '../lib/ambiente.js';
import { enderecosApi } from '../lib/acoes.js';
import * as armazenamento from '../plataforma/armazenamento.js';
import { baseDaExecucao } from '../plataforma/execucao.js';

export const metodosAmbiente = {
  /** Base address for `state.ambiente` (the run's or the stored override's when one is set). */
  apiBaseAtual() {
    return getApiBaseFor(this.state.ambiente, armazenamento.leitor, baseDaExecucao());
  },

  /**
   * Stores `state.ambiente`, moves `API_URL_NOVA` / `API_URL_LEGADA` to it,
   * clears the blocking message and re-renders the overlay and the diagnosis.
   */
  aplicarAmbiente() {
    armazenamento.gravar(CHAVE_AMBIENTE, String(this.state.ambiente ?? ''));
    const base = getApiBaseFor(this.state.ambiente, armazenamento.leitor, baseDaExecucao());
    const { API_URL_NOVA, API_URL_LEGADA } = enderecosApi(base);
    this.API_URL_NOVA = API_URL_NOVA;
    this.API_URL_LEGADA = API_URL_LEGADA;
    this.state.msgBloqueio = '';
    console.log(`🌐 Ambiente: ${this.state.ambiente} → ${base}`);
    this.renderOverlay();
    this.renderDiag();
  },

  /** Appends each server's host name to its entry of the environment list, once. */
  rotularAmbientes() {
    const lista = document.getElementById('cfg-ambiente');
    if (!lista) return;
    for (const opcao of lista.options) {
      const base = AMBIENTES_TV[opcao.value];
      if (!base || opcao.dataset.rotulado) continue;
      opcao.textContent = opcao.textContent + hostDe(base);
      opcao.dataset.rotulado = '1';
    }
  },
};

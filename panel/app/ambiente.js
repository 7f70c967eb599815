// The environment in force and the two endpoint addresses. Putting an
// environment in force is a step of the settings road (app/configurador.js).
import { getApiBaseFor, CHAVE_AMBIENTE, AMBIENTES_TV, hostDe } from '../lib/ambiente.js';
import { enderecosApi } from '../lib/acoes.js';
import * as armazenamento from '../plataforma/armazenamento.js';
import { baseDaExecucao } from '../plataforma/execucao.js';

/**
 * Stores the environment key and gives the two endpoint addresses for it
 * (the run's or the stored override's base when one is set).
 * @param {string} ambiente
 * @returns {{API_URL_NOVA: string, API_URL_LEGADA: string}}
 */
export function guardarAmbiente(ambiente) {
  armazenamento.gravar(CHAVE_AMBIENTE, String(ambiente ?? ''));
  const base = getApiBaseFor(ambiente, armazenamento.leitor, baseDaExecucao());
  console.log(`🌐 Ambiente: ${ambiente} → ${base}`);
  return enderecosApi(base);
}

/** @param {{estado: object}} deps the state record */
export function criarAmbiente({ estado: s }) {
  /** Base address for `state.ambiente` (the run's or the stored override's when one is set). */
  function apiBaseAtual() {
    return getApiBaseFor(s.ambiente, armazenamento.leitor, baseDaExecucao());
  }

  /** Appends each server's host name to its entry of the environment list, once. */
  function rotularAmbientes() {
    const lista = document.getElementById('cfg-ambiente');
    if (!lista) return;
    for (const opcao of lista.options) {
      const base = AMBIENTES_TV[opcao.value];
      if (!base || opcao.dataset.rotulado) continue;
      opcao.textContent = opcao.textContent + hostDe(base);
      opcao.dataset.rotulado = '1';
    }
  }

  return { apiBaseAtual, rotularAmbientes };
}

// The history upload's data type: "HISTORICO_" and the unit key. No DOM access.
import { comoTexto } from './texto.js';

/**
 * The unit key: the configuration's unit, else the chosen unit, else GERAL;
 * every character other than an ASCII letter or digit becomes "_" (a character
 * outside the BMP is one character, so one "_"), then upper case.
 * @param {unknown} unidadePainel the panel configuration's `unidade_saude`
 * @param {unknown} unidadeEscolhida the settings record's `unidadeNome`
 * @returns {string}
 */
export function chaveUnidade(unidadePainel, unidadeEscolhida) {
  const a = comoTexto(unidadePainel);
  const b = comoTexto(unidadeEscolhida);
  const nome = a !== '' ? a : b !== '' ? b : 'GERAL';
  let saida = '';
  for (const c of nome) saida += /^[A-Za-z0-9]$/.test(c) ? c : '_';
  return saida.toUpperCase();
}

/**
 * @param {unknown} unidadePainel
 * @param {unknown} unidadeEscolhida
 */
export function tipoDadoHistorico(unidadePainel, unidadeEscolhida) {
  return 'HISTORICO_' + chaveUnidade(unidadePainel, unidadeEscolhida);
}

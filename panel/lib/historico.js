// The history upload's data type: "HISTORICO_" and the unit key. No DOM access.
import { comoTexto } from './texto.js';

/**
 * The unit key: the configuration's unit, else the chosen unit, else GERAL;
 * every character other than an ASCII letter or digit becomes "_", counted in
 * UTF-16 code units as the service keys its uploads (a character outside the
 * BMP gives two), then upper case.
 * @param {unknown} unidadePainel the panel configuration's `unidade_saude`
 * @param {unknown} unidadeEscolhida the settings record's `unidadeNome`
 * @returns {string}
 */
export function chaveUnidade(unidadePainel, unidadeEscolhida) {
  const a = comoTexto(unidadePainel);
  const b = comoTexto(unidadeEscolhida);
  const nome = a !== '' ? a : b !== '' ? b : 'GERAL';
  return nome.replace(/[^A-Za-z0-9]/g, '_').toUpperCase();
}

/**
 * @param {unknown} unidadePainel
 * @param {unknown} unidadeEscolhida
 */
export function tipoDadoHistorico(unidadePainel, unidadeEscolhida) {
  return 'HISTORICO_' + chaveUnidade(unidadePainel, unidadeEscolhida);
}

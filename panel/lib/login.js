// The login's fallback and outcome rules. No DOM access.
import { verdadeiro } from './texto.js';

export const MSG_LOGIN_PADRAO = 'Erro no login. Verifique credenciais e ambiente.';

/**
 * Whether the legacy login must be asked: the current endpoint's answer is
 * empty-like, or it has no `success` member at all and no true-like `error`.
 * A failure answer (success false) never leads to the legacy endpoint.
 * @param {unknown} resposta
 */
export function precisaLoginLegado(resposta) {
  if (!verdadeiro(resposta)) return true;
  if (typeof resposta !== 'object') return true; // a bare value has no `success` member
  return !Object.prototype.hasOwnProperty.call(resposta, 'success') && !verdadeiro(resposta.error);
}

/** @param {unknown} resposta */
export function loginAceito(resposta) {
  return verdadeiro(resposta) && typeof resposta === 'object' && verdadeiro(resposta.success);
}

/**
 * The text shown for a refused login: `error`, else `msg`, else the default.
 * @param {unknown} resposta
 */
export function mensagemErroLogin(resposta) {
  if (resposta && typeof resposta === 'object') {
    if (verdadeiro(resposta.error)) return String(resposta.error);
    if (verdadeiro(resposta.msg)) return String(resposta.msg);
  }
  return MSG_LOGIN_PADRAO;
}

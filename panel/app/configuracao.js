// The settings record as stored, and its password in the protected store.
import { formaArmazenada, preenchido } from '../lib/config.js';
import * as armazenamento from '../plataforma/armazenamento.js';
import { lerSenha, gravarSenha, apagarSenha } from '../plataforma/senha.js';

export const CHAVE_CONFIG = 'painel_v6';
export const LOG_SENHA_NAO_GUARDADA = '⚠️ Senha não guardada no cofre do sistema: vale só até o painel reiniciar';

/**
 * @param {{estado: object, addLog: (area: string, msg: string, tipo: string) => void}} deps the state record and the log
 */
export function criarConfiguracao({ estado: s, addLog }) {
  /** Logged in: the settings record has a non-empty slug and user. */
  function autenticado() {
    const c = s.config;
    return preenchido(c.slug) && preenchido(c.user);
  }

  /**
   * Completes the settings record read at load with its password. A password
   * found in the stored text (older records kept it there) is used at once and
   * moved to the protected store; the stored text loses it only after the
   * store succeeded, and only if nobody rewrote the record meanwhile.
   * Otherwise the password is what the protected store gives back.
   * @param {string|null} passLegado the password found in the stored text
   * @param {string|null} textoLido the stored text as read
   * @param {object} lido the record as read (before any change in memory)
   * @returns {Promise<void>} settles when the password is known
   */
  async function lerSenhaArmazenada(passLegado, textoLido, lido) {
    if (passLegado) {
      s.config.pass = passLegado;
      const semSenha = formaArmazenada(lido);
      gravarSenha(passLegado).then((ok) => {
        if (!ok) return;
        if (s.config.pass === passLegado) s.senhaGuardada = true;
        if (armazenamento.ler(CHAVE_CONFIG) === textoLido) armazenamento.gravar(CHAVE_CONFIG, semSenha);
      });
      return;
    }
    const senha = await lerSenha();
    // A login during the wait has already set its own password.
    if (!preenchido(s.config.pass)) {
      s.config.pass = senha;
      if (senha !== null) s.senhaGuardada = true;
    }
  }

  /**
   * Stores the settings record: its stored form under `painel_v6` (never the
   * password), then the password into the protected store, or deletes it there
   * when the record has none. Called by saving (`salvarConfig`). A password
   * the store did not take lives in memory only: the operator is told it
   * lasts until the panel restarts (log, overlay hint, diagnosis).
   * @returns {Promise<boolean>} whether the record itself was stored
   */
  async function salvarConfigArmazenada() {
    const c = s.config;
    const ok = armazenamento.gravar(CHAVE_CONFIG, formaArmazenada(c));
    if (preenchido(c.pass)) {
      const guardada = await gravarSenha(String(c.pass));
      s.senhaGuardada = guardada;
      if (!guardada) addLog('LOGIN', LOG_SENHA_NAO_GUARDADA, 'warn');
    } else {
      s.senhaGuardada = null;
      await apagarSenha();
    }
    return ok;
  }

  /**
   * Removes the stored settings record and deletes the protected password.
   * Called by logging out (`resetLogin`).
   * @returns {Promise<void>}
   */
  async function removerConfigArmazenada() {
    armazenamento.remover(CHAVE_CONFIG);
    await apagarSenha();
  }

  return { autenticado, lerSenhaArmazenada, salvarConfigArmazenada, removerConfigArmazenada };
}

// Methods of App: see app/App.js for how they are composed.
// The settings record (stored, password) and the panel configuration in force.
import {
  formaArmazenada, mesclarPainel, novoPainelDefault, tituloDocumento, preenchido,
} from '../lib/config.js';
import { pedidoPainelConfig } from '../lib/acoes.js';
import { desfechoCargaPainel, motivoFalha } from '../lib/carga-painel.js';
import { textoHora } from '../lib/datas.js';
import * as armazenamento from '../plataforma/armazenamento.js';
import { lerSenha, gravarSenha, apagarSenha } from '../plataforma/senha.js';

export const CHAVE_CONFIG = 'painel_v6';
export const LOG_SENHA_NAO_GUARDADA = '⚠️ Senha não guardada no cofre do sistema: vale só até o painel reiniciar';

export const metodosConfiguracao = {
  /** Logged in: the settings record has a non-empty slug and user. */
  autenticado() {
    const c = this.state.config;
    return preenchido(c.slug) && preenchido(c.user);
  },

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
  async lerSenhaArmazenada(passLegado, textoLido, lido) {
    if (passLegado) {
      this.state.config.pass = passLegado;
      const semSenha = formaArmazenada(lido);
      gravarSenha(passLegado).then((ok) => {
        if (!ok) return;
        if (this.state.config.pass === passLegado) this.state.senhaGuardada = true;
        if (armazenamento.ler(CHAVE_CONFIG) === textoLido) armazenamento.gravar(CHAVE_CONFIG, semSenha);
      });
      return;
    }
    const senha = await lerSenha();
    // A login during the wait has already set its own password.
    if (!preenchido(this.state.config.pass)) {
      this.state.config.pass = senha;
      if (senha !== null) this.state.senhaGuardada = true;
    }
  },

  /**
   * Stores the settings record: its stored form under `painel_v6` (never the
   * password), then the password into the protected store, or deletes it there
   * when the record has none. Called by saving (`salvarConfig`). A password
   * the store did not take lives in memory only: the operator is told it
   * lasts until the panel restarts (log, overlay hint, diagnosis).
   * @returns {Promise<boolean>} whether the record itself was stored
   */
  async salvarConfigArmazenada() {
    const c = this.state.config;
    const ok = armazenamento.gravar(CHAVE_CONFIG, formaArmazenada(c));
    if (preenchido(c.pass)) {
      const guardada = await gravarSenha(String(c.pass));
      this.state.senhaGuardada = guardada;
      if (!guardada) this.addLog('LOGIN', LOG_SENHA_NAO_GUARDADA, 'warn');
    } else {
      this.state.senhaGuardada = null;
      await apagarSenha();
    }
    return ok;
  },

  /**
   * Removes the stored settings record and deletes the protected password.
   * Called by logging out (`resetLogin`).
   * @returns {Promise<void>}
   */
  async removerConfigArmazenada() {
    armazenamento.remover(CHAVE_CONFIG);
    await apagarSenha();
  },

  /**
   * Replaces the configuration in force from the cloud. When the cloud
   * cannot be asked or gives no usable answer, the configuration loaded
   * earlier in this run for the same panel stays in force (and the log says
   * so); the defaults apply when none was loaded, when no panel is chosen, or
   * when the cloud answers that the panel has no configuration.
   */
  async carregarPainelConfig() {
    const c = this.state.config;
    if (!preenchido(c.slug) || !preenchido(c.painelUrlSlug)) {
      this.state.painel = novoPainelDefault();
      this._painelCarregado = null;
      return;
    }
    const chave = JSON.stringify([c.slug, c.painelUrlSlug]);
    const r = await this.httpPost(this.API_URL_NOVA, pedidoPainelConfig(c.slug, c.painelUrlSlug));
    const desfecho = desfechoCargaPainel(r);
    const agora = Date.now();
    if (desfecho === 'aplicar') {
      const intervaloAntes = this.state.painel?.intervalo_atualizacao_ms;
      const novo = mesclarPainel(r.painel);
      this.state.painel = novo;
      this._painelCarregado = { chave, painel: novo };
      this.state.cargaPainel = { estado: 'carregada', carregadaEm: agora };
      document.title = tituloDocumento(novo);
      if (intervaloAntes !== novo.intervalo_atualizacao_ms) this.reaplicarTimerAtualizacao();
      return;
    }
    const emVigor = this._painelCarregado;
    if (desfecho === 'falha' && emVigor && emVigor.chave === chave && emVigor.painel === this.state.painel) {
      const erro = motivoFalha(r);
      const carregadaEm = this.state.cargaPainel?.carregadaEm ?? null;
      this.state.cargaPainel = { estado: 'mantida', carregadaEm, falhaEm: agora, erro };
      const desde = carregadaEm === null ? '' : ` (carregada às ${textoHora(carregadaEm)})`;
      this.addLog('CONFIG', `⚠️ Recarga da configuração do painel falhou (${erro}); mantida a configuração em vigor${desde}`, 'warn');
      return;
    }
    console.warn('Painel não encontrado:', r && typeof r === 'object' ? r.msg : undefined);
    this.state.painel = novoPainelDefault();
    this._painelCarregado = null;
    this.state.cargaPainel = desfecho === 'sem-config'
      ? { estado: 'sem-config', carregadaEm: null }
      : { estado: 'padrao', carregadaEm: null, falhaEm: agora, erro: motivoFalha(r) };
  },

  /** Every 60 s: reload the chosen configuration and re-render everything. */
  async recarregarPainelConfig() {
    const c = this.state.config;
    if (!preenchido(c.slug) || !preenchido(c.painelUrlSlug)) return;
    await this.carregarPainelConfig();
    this.renderTudo();
  },
};

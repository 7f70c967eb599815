// The settings: the road of the settings overlay from opening it to saving or
// logging out. Open (the lists loaded when logged in), the environment, the
// login (then both lists and a refresh), the panel list's choice (its
// configuration at once), saving (stored, then applied) and logging out.
// Every effect is handed in, so the road can be read here and driven without a page.
import { precisaLoginLegado, loginAceito, mensagemErroLogin } from '../lib/login.js';
import { pedidoLoginPainel, pedidoLoginLegado } from '../lib/acoes.js';
import { configVazia, novoPainelDefault, preenchido } from '../lib/config.js';
import { valorOuNenhum } from '../lib/overlay.js';
import { templateValido } from '../lib/grid.js';
import { comoTexto } from '../lib/texto.js';
import { rodarPasso } from '../lib/passo.js';

export const MSG_CAMPOS_VAZIOS = 'Preencha usuário e senha';
export const MSG_FALHA_CONEXAO = 'Falha de conexão. Verifique se o ambiente está correto.';

/**
 * What the settings road acts through.
 * @typedef {object} EfeitosConfigurador
 * @property {(url: string, corpo: object) => Promise<unknown>} pedir posts a request; never rejects
 * @property {{nova: () => string, legada: () => string}} enderecos the endpoints in force at each request
 * @property {(ambiente: string) => void} fixarAmbiente stores the environment and moves both endpoints to it
 * @property {{credenciais: () => {user: string, pass: string},
 *   escolhas: () => {unidade: string, monitor: string, painel: string, template: string}}} formulario
 *   what the overlay's fields hold ('' for none)
 * @property {() => void} esquecerEscolhas drops the overlay's unsaved list choices
 * @property {(slug: string) => Promise<void>} carregarUnidades
 * @property {() => Promise<void>} carregarPaineis
 * @property {() => Promise<boolean>} carregarPainelConfig whether it restarted the refresh timer
 * @property {() => Promise<void>} carregarMonitores asks the shell for its displays
 * @property {() => Promise<void>} carregarMonitoresUmaVez the same, unless already asked
 * @property {() => boolean} temShell
 * @property {() => Promise<unknown>} salvarConfigArmazenada
 * @property {() => Promise<unknown>} removerConfigArmazenada
 * @property {() => Promise<unknown>} [aposSair] after logging out: the TV's preset settings again
 * @property {(monitorId: string|null) => Promise<unknown>} escolherMonitor the display of the next start
 * @property {() => Promise<unknown>} atualizarDados one refresh
 * @property {() => void} reaplicarTimer restarts the refresh timer with the interval in force
 * @property {() => void} renderOverlay marks the overlay for drawing
 * @property {() => void} renderDiag marks the diagnosis for drawing
 * @property {() => void} renderTudo marks every region for drawing
 * @property {(area: string, msg: string, tipo: string) => void} log the panel's log
 * @property {Pick<Console, 'error'>} consola
 */

/**
 * @param {{estado: object, efeitos: EfeitosConfigurador}} deps the controller's state record and the effects
 */
export function criarConfigurador({ estado: s, efeitos: ef }) {
  /** Loads the lists when logged in, then shows the overlay on the configuration tab. */
  async function abrirConfig() {
    const c = s.config;
    if (preenchido(c.slug) && preenchido(c.user)) {
      try {
        await ef.carregarUnidades(c.slug);
        await ef.carregarPaineis();
      } catch (e) {
        ef.consola.error('abrirConfig:', e);
      }
      rodarPasso(() => ef.carregarMonitoresUmaVez(), (e) => ef.consola.error('abrirConfig:', e));
    }
    s.showConfig = true;
    s.activeTab = 'config';
    ef.renderOverlay();
  }

  /** Hides the overlay unless a blocking message is shown. */
  function fecharConfig() {
    if (s.msgBloqueio) return;
    s.showConfig = false;
    ef.renderOverlay();
  }

  /** Puts `state.ambiente` in force: stored, both endpoints moved, the blocking message cleared. */
  function aplicarAmbiente() {
    ef.fixarAmbiente(s.ambiente);
    s.msgBloqueio = '';
    ef.renderOverlay();
    ef.renderDiag();
  }

  /** Logs in with the typed credentials; the login lives in memory until saved. */
  async function fazerLogin() {
    const { user, pass } = ef.formulario.credenciais();
    if (user === '' || pass === '') {
      s.msgBloqueio = MSG_CAMPOS_VAZIOS;
      ef.renderOverlay();
      return;
    }
    s.msgBloqueio = '';
    s.logando = true;
    ef.renderOverlay();
    try {
      aplicarAmbiente();
      let r = await ef.pedir(ef.enderecos.nova(), pedidoLoginPainel(user, pass));
      if (precisaLoginLegado(r)) r = await ef.pedir(ef.enderecos.legada(), pedidoLoginLegado(user, pass));
      if (loginAceito(r)) {
        // A success without the tenant slug cannot be used: treated as the
        // unexpected failure below rather than as a login with no tenant.
        if (!preenchido(r.slug)) throw new Error('resposta de login sem slug');
        await aceitarLogin(comoTexto(r.slug), user, pass);
      } else {
        const msg = mensagemErroLogin(r);
        s.msgBloqueio = msg;
        ef.log('LOGIN', `❌ ${msg}`, 'error');
      }
    } catch (e) {
      s.msgBloqueio = MSG_FALHA_CONEXAO;
      ef.consola.error('Login error:', e);
    } finally {
      s.logando = false;
      ef.renderOverlay();
      ef.renderTudo();
    }
  }

  /** A login the cloud accepted: both lists, a sole panel chosen for the operator, a refresh. */
  async function aceitarLogin(slug, user, pass) {
    ef.esquecerEscolhas();
    Object.assign(s.config, { slug, user, pass });
    s.senhaGuardada = null;
    ef.log('LOGIN', `✓ Autenticado como ${slug}`, 'success');
    rodarPasso(() => ef.carregarMonitoresUmaVez(), (e) => ef.consola.error('monitores:', e));
    await Promise.all([ef.carregarUnidades(slug), ef.carregarPaineis()]);
    const paineis = Array.isArray(s.paineisDoCliente) ? s.paineisDoCliente : [];
    const nUnidades = Array.isArray(s.unidades) ? s.unidades.length : 0;
    ef.log('LOGIN', `${nUnidades} unidades, ${paineis.length} painéis disponíveis`, 'info');
    if (!preenchido(s.config.painelUrlSlug) && paineis.length === 1 && preenchido(paineis[0]?.url_slug)) {
      s.config.painelUrlSlug = comoTexto(paineis[0].url_slug);
    }
    await ef.atualizarDados();
  }

  /** The panel list's choice takes effect at once; only saving stores it. */
  async function aplicarPainelEscolhido() {
    const escolhido = valorOuNenhum(ef.formulario.escolhas().painel);
    s.config.painelUrlSlug = escolhido;
    if (escolhido === null) s.painel = novoPainelDefault();
    else await ef.carregarPainelConfig();
    ef.renderTudo();
  }

  /** Every 60 s: reload the chosen configuration and re-render everything. */
  async function recarregarPainelConfig() {
    const c = s.config;
    if (!preenchido(c.slug) || !preenchido(c.painelUrlSlug)) return;
    await ef.carregarPainelConfig();
    ef.renderTudo();
  }

  /** Takes the four lists' choices, stores the settings and closes the overlay. */
  async function salvarConfig() {
    const c = s.config;
    const escolhas = ef.formulario.escolhas();
    c.unidadeNome = valorOuNenhum(escolhas.unidade);
    c.monitorId = valorOuNenhum(escolhas.monitor);
    c.painelUrlSlug = valorOuNenhum(escolhas.painel);
    c.templateOverride = escolhas.template !== '' && templateValido(escolhas.template) ? escolhas.template : null;
    await ef.salvarConfigArmazenada();
    // The shell places the main window on this display at its next start.
    await ef.escolherMonitor(c.monitorId);
    // A new interval has restarted the timer already: once per save is enough.
    const timerReiniciado = await ef.carregarPainelConfig();
    s.showConfig = false;
    ef.renderOverlay();
    await ef.atualizarDados();
    if (!timerReiniciado) ef.reaplicarTimer();
    ef.renderTudo();
  }

  /** Forgets the login and the stored settings; the panel keeps its last data. */
  function resetLogin() {
    s.config = configVazia();
    s.senhaGuardada = null;
    s.unidades = [];
    s.paineisDoCliente = [];
    ef.esquecerEscolhas();
    rodarPasso(
      async () => {
        await ef.removerConfigArmazenada();
        await ef.aposSair?.();
      },
      (e) => ef.consola.error('resetLogin:', e),
    );
    ef.renderOverlay();
    ef.renderTudo();
  }

  /** Reloads the unit list, then the panel list (and the displays, in the shell). */
  async function recarregarTudo() {
    const slug = s.config.slug;
    if (!preenchido(slug)) return;
    await ef.carregarUnidades(slug);
    await ef.carregarPaineis();
    if (ef.temShell()) await ef.carregarMonitores();
  }

  return {
    abrirConfig, fecharConfig, aplicarAmbiente, fazerLogin, aplicarPainelEscolhido, recarregarPainelConfig,
    salvarConfig, resetLogin, recarregarTudo,
  };
}

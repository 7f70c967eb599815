// The settings: the road of the settings overlay from opening it to saving or
// logging out. Open (the lists loaded when logged in), the environment, the
// login (then both lists and a refresh), the panel list's choice (its
// configuration at once), saving (stored, then applied) and logging out.
// The parts of the panel it acts through are handed in by name (app/painel.js).
import { precisaLoginLegado, loginAceito, mensagemErroLogin } from '../lib/login.js';
import { pedidoLoginPainel, pedidoLoginLegado } from '../lib/acoes.js';
import { configVazia, novoPainelDefault, preenchido } from '../lib/config.js';
import { valorOuNenhum } from '../lib/overlay.js';
import { templateValido } from '../lib/grid.js';
import { comoTexto } from '../lib/texto.js';
import { rodarPasso } from '../lib/passo.js';
import { formularioOverlay } from './overlay.js';

export const MSG_CAMPOS_VAZIOS = 'Preencha usuário e senha';
export const MSG_FALHA_CONEXAO = 'Falha de conexão. Verifique se o ambiente está correto.';

/**
 * @param {{
 *   estado: object,
 *   mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>,
 *   log: ReturnType<typeof import('./log.js').criarLog>,
 *   reaplicarTimerAtualizacao: () => void,
 *   overlay: ReturnType<typeof import('./overlay.js').criarOverlay>,
 *   carregadores: ReturnType<typeof import('./carregadores.js').criarCarregadores>,
 *   configuracao: ReturnType<typeof import('./configuracao.js').criarConfiguracao>,
 *   atualizacao: {atualizar: () => Promise<unknown>},
 *   plataforma: Pick<import('./painel.js').Plataforma, 'temShell'|'escolherMonitor'>,
 *   rede: {pedir: (url: string, corpo: object) => Promise<unknown>, enderecos: {nova: () => string, legada: () => string}},
 *   fixarAmbiente: (ambiente: string) => void,
 *   aposSair?: () => Promise<unknown>,
 * }} deps the controller's state record; the state changes the road makes (each marks what it
 *   redraws); the parts of the panel it calls (the log, the refresh timer's restart, the overlay, the
 *   loaders, the stored settings, the refresh); the host's
 *   displays; the network; how an environment is put in force (stored, both endpoints moved); what
 *   follows a logout (the TV's preset settings again)
 */
export function criarConfigurador({
  estado: s, mudar, log, reaplicarTimerAtualizacao, overlay, carregadores, configuracao, atualizacao, plataforma, rede, fixarAmbiente, aposSair,
}) {
  /** Loads the lists when logged in, then shows the overlay on the configuration tab. */
  async function abrirConfig() {
    const c = s.config;
    if (preenchido(c.slug) && preenchido(c.user)) {
      try {
        await carregadores.carregarUnidades(c.slug);
        await carregadores.carregarPaineis();
      } catch (e) {
        console.error('abrirConfig:', e);
      }
      rodarPasso(() => overlay.carregarMonitoresUmaVez(), (e) => console.error('abrirConfig:', e));
    }
    mudar.overlay({ showConfig: true, activeTab: 'config' });
  }

  /** Hides the overlay unless a blocking message is shown. */
  function fecharConfig() {
    if (s.msgBloqueio) return;
    mudar.overlay({ showConfig: false });
  }

  /** Puts `state.ambiente` in force: stored, both endpoints moved, the blocking message cleared. */
  function aplicarAmbiente() {
    fixarAmbiente(s.ambiente);
    mudar.overlay({ msgBloqueio: '' });
    mudar.diagnostico();
  }

  /** Logs in with the typed credentials; the login lives in memory until saved. */
  async function fazerLogin() {
    const { user, pass } = formularioOverlay.credenciais();
    if (user === '' || pass === '') {
      mudar.overlay({ msgBloqueio: MSG_CAMPOS_VAZIOS });
      return;
    }
    mudar.overlay({ msgBloqueio: '', logando: true });
    try {
      aplicarAmbiente();
      let r = await rede.pedir(rede.enderecos.nova(), pedidoLoginPainel(user, pass));
      if (precisaLoginLegado(r)) r = await rede.pedir(rede.enderecos.legada(), pedidoLoginLegado(user, pass));
      if (loginAceito(r)) {
        // A success without the tenant slug cannot be used: treated as the
        // unexpected failure below rather than as a login with no tenant.
        if (!preenchido(r.slug)) throw new Error('resposta de login sem slug');
        await aceitarLogin(comoTexto(r.slug), user, pass);
      } else {
        const msg = mensagemErroLogin(r);
        mudar.overlay({ msgBloqueio: msg });
        log.addLog('LOGIN', `❌ ${msg}`, 'error');
      }
    } catch (e) {
      mudar.overlay({ msgBloqueio: MSG_FALHA_CONEXAO });
      console.error('Login error:', e);
    } finally {
      mudar.tudo({ logando: false });
    }
  }

  /** A login the cloud accepted: both lists, a sole panel chosen for the operator, a refresh. */
  async function aceitarLogin(slug, user, pass) {
    overlay.esquecerEscolhas();
    Object.assign(s.config, { slug, user, pass });
    s.senhaGuardada = null;
    log.addLog('LOGIN', `✓ Autenticado como ${slug}`, 'success');
    rodarPasso(() => overlay.carregarMonitoresUmaVez(), (e) => console.error('monitores:', e));
    await Promise.all([carregadores.carregarUnidades(slug), carregadores.carregarPaineis()]);
    const paineis = Array.isArray(s.paineisDoCliente) ? s.paineisDoCliente : [];
    const nUnidades = Array.isArray(s.unidades) ? s.unidades.length : 0;
    log.addLog('LOGIN', `${nUnidades} unidades, ${paineis.length} painéis disponíveis`, 'info');
    if (!preenchido(s.config.painelUrlSlug) && paineis.length === 1 && preenchido(paineis[0]?.url_slug)) {
      s.config.painelUrlSlug = comoTexto(paineis[0].url_slug);
    }
    await atualizacao.atualizar();
  }

  /** The panel list's choice takes effect at once; only saving stores it. */
  async function aplicarPainelEscolhido() {
    const escolhido = valorOuNenhum(formularioOverlay.escolhas().painel);
    s.config.painelUrlSlug = escolhido;
    if (escolhido === null) s.painel = novoPainelDefault();
    else await carregadores.carregarPainelConfig();
    mudar.tudo();
  }

  /** Every 60 s: reload the chosen configuration and re-render everything. */
  async function recarregarPainelConfig() {
    const c = s.config;
    if (!preenchido(c.slug) || !preenchido(c.painelUrlSlug)) return;
    await carregadores.carregarPainelConfig();
    mudar.tudo();
  }

  /** Takes the four lists' choices, stores the settings and closes the overlay. */
  async function salvarConfig() {
    const c = s.config;
    const escolhas = formularioOverlay.escolhas();
    c.unidadeNome = valorOuNenhum(escolhas.unidade);
    c.monitorId = valorOuNenhum(escolhas.monitor);
    c.painelUrlSlug = valorOuNenhum(escolhas.painel);
    c.templateOverride = escolhas.template !== '' && templateValido(escolhas.template) ? escolhas.template : null;
    await configuracao.salvarConfigArmazenada();
    // The shell places the main window on this display at its next start.
    await plataforma.escolherMonitor(c.monitorId);
    // A new interval has restarted the timer already: once per save is enough.
    const timerReiniciado = await carregadores.carregarPainelConfig();
    mudar.overlay({ showConfig: false });
    await atualizacao.atualizar();
    if (!timerReiniciado) reaplicarTimerAtualizacao();
    mudar.tudo();
  }

  /** Forgets the login and the stored settings; the panel keeps its last data. */
  function resetLogin() {
    mudar.tudo({ config: configVazia(), senhaGuardada: null, unidades: [], paineisDoCliente: [] });
    overlay.esquecerEscolhas();
    rodarPasso(
      async () => {
        await configuracao.removerConfigArmazenada();
        await aposSair?.();
      },
      (e) => console.error('resetLogin:', e),
    );
  }

  /** Reloads the unit list, then the panel list (and the displays, in the shell). */
  async function recarregarTudo() {
    const slug = s.config.slug;
    if (!preenchido(slug)) return;
    await carregadores.carregarUnidades(slug);
    await carregadores.carregarPaineis();
    if (plataforma.temShell()) await overlay.carregarMonitores();
  }

  return {
    abrirConfig, fecharConfig, aplicarAmbiente, fazerLogin, aplicarPainelEscolhido, recarregarPainelConfig,
    salvarConfig, resetLogin, recarregarTudo,
  };
}

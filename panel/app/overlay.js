// The settings overlay: drawing it from the state, what its fields hold, the
// template preview and the displays list. Login, the lists, saving and
// logging out are the settings road (app/configurador.js). What each element
// shows is worked out in lib/overlay.js.
import { vistaOverlay, AVISO_SENHA_NAO_GUARDADA } from '../lib/overlay.js';
import { TEMPLATES_DISPONIVEIS, templateValido } from '../lib/grid.js';
import { listarMonitores } from '../plataforma/monitores.js';
import { temShell } from '../plataforma/ponte.js';
import { prepararTecladoOverlay, primeiroControle } from './overlay-teclado.js';
import { $, mostrar, escreverTexto } from '../vista/dom.js';

export const MSG_FALHA_PAINEIS = '⚠️ Falha ao carregar a lista de painéis. Verifique a conexão e use Recarregar.';
export const MSG_FALHA_UNIDADES = '⚠️ Falha ao carregar a lista de unidades. Verifique a conexão e use Recarregar.';

/**
 * Rebuilds a list from its view and selects its entry (-1: none).
 * @param {HTMLSelectElement|null} lista
 * @param {import('../lib/overlay.js').Lista} vista
 */
function preencherLista(lista, vista) {
  if (!lista) return;
  const opcoes = vista.opcoes.map(({ value, label }) => {
    const op = document.createElement('option');
    op.value = value;
    op.textContent = label;
    return op;
  });
  lista.replaceChildren(...opcoes);
  lista.selectedIndex = vista.selecionado;
  lista.disabled = vista.desativado;
}

/** The chosen value of a list: the empty text when nothing is selected. @param {string} id */
function valorDe(id) {
  const lista = $(id);
  if (!lista || lista.selectedIndex < 0) return '';
  return lista.value;
}

/** What the overlay's fields hold, for the settings road ('' for none). */
export const formularioOverlay = {
  credenciais: () => ({ user: $('login-user')?.value ?? '', pass: $('login-pass')?.value ?? '' }),
  escolhas: () => ({
    unidade: valorDe('cfg-unidade'),
    monitor: valorDe('cfg-monitor'),
    painel: valorDe('cfg-painel'),
    template: valorDe('cfg-template'),
  }),
};

const ESTILO_HINT_PAINEIS = {
  falha: { background: 'rgba(255,193,7,.15)', borderLeftColor: '#ffc107' },
  vazio: { background: 'rgba(255,193,7,.15)', borderLeftColor: '#ffc107' },
  escolhido: { background: 'rgba(76,175,80,.15)', borderLeftColor: '#4caf50' },
};

/** @param {HTMLElement|null} hint @param {import('../lib/overlay.js').TipoHintPaineis} tipo */
function renderHintPaineis(hint, tipo) {
  if (!hint) return;
  const cores = ESTILO_HINT_PAINEIS[tipo];
  hint.style.background = cores ? cores.background : '';
  hint.style.borderLeftColor = cores ? cores.borderLeftColor : '';
  if (tipo === 'carregando') {
    hint.innerHTML = '<i class="fas fa-spinner fa-spin"></i> Carregando painéis...';
  } else if (tipo === 'vazio') {
    hint.innerHTML = '⚠️ Nenhum painel cadastrado para sua conta. Acesse o <b>KOLDREN</b> → aba <b>Quorvo</b> e crie um. Ou use modo livre.';
  } else if (tipo === 'falha') {
    hint.textContent = MSG_FALHA_PAINEIS;
  } else if (tipo === 'escolhido') {
    hint.textContent = '✅ Painel selecionado — layout, cores e logomarca serão aplicados ao salvar.';
  } else {
    hint.replaceChildren();
  }
  mostrar(hint, tipo !== 'oculto');
}

/** @param {HTMLElement|null} hint @param {import('../lib/overlay.js').Template|null} t */
function renderHintTemplate(hint, t) {
  if (!hint) return;
  hint.replaceChildren();
  if (t) {
    const nome = document.createElement('b');
    nome.textContent = t.nome;
    const nota = document.createElement('i');
    nota.textContent = '(override local — ignora o painel)';
    hint.append(nome, `: ${t.descricao} `, nota);
  }
  mostrar(hint, !!t);
}

/**
 * @param {{estado: object, apiBaseAtual: () => string, autenticado: () => boolean,
 *   aplicarCssCustomComOverlay: () => void, mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>}} deps
 */
export function criarOverlay({ estado: s, apiBaseAtual, autenticado, aplicarCssCustomComOverlay, mudar }) {
  // Unsaved unit and monitor choices live only while the overlay stays open.
  let escolhasPendentes = {};
  let escolhasLigadas = false;
  let monitoresPedidos = false;
  // What the overlay shows now, so a draw that would show the same writes nothing.
  let desenhado = null;

  /** Draws the overlay from the state; nothing is drawn while it is hidden. */
  function renderOverlay() {
    const overlay = $('overlay-config');
    if (!overlay) return;
    const estavaVisivel = overlay.style.display !== 'none';
    const focoAntes = document.activeElement;
    if (!estavaVisivel || !s.showConfig) escolhasPendentes = {};
    const v = vistaOverlay(s, {
      apiBase: apiBaseAtual(),
      logado: autenticado(),
      templates: TEMPLATES_DISPONIVEIS,
      templateValido,
      pendentes: escolhasPendentes,
    });
    mostrar(overlay, v.visivel);
    aplicarCssCustomComOverlay();
    if (!v.visivel) {
      desenhado = null;
      return;
    }
    const chave = JSON.stringify(v);
    if (estavaVisivel && chave === desenhado) return;
    desenhado = chave;
    prepararTecladoOverlay(overlay);
    guardarEscolhasPendentes();

    mostrar($('bloco-login'), !v.logado);
    mostrar($('bloco-auth'), v.logado);

    const ambiente = $('cfg-ambiente');
    if (ambiente) ambiente.value = v.ambiente;
    escreverTexto($('ambiente-url'), v.ambienteUrl);
    const status = $('ambiente-status');
    if (status) {
      status.classList.remove('prod', 'test');
      // A stored key with white space cannot be a class name (and names no server).
      if (v.ambiente && !/\s/.test(v.ambiente)) status.classList.add(v.ambiente);
    }

    const bloqueio = $('msg-bloqueio');
    escreverTexto(bloqueio, v.msgBloqueio);
    mostrar(bloqueio, v.msgBloqueio !== '');

    escreverTexto($('btn-login-label'), v.rotuloLogin);
    const entrar = $('btn-login');
    if (entrar) entrar.disabled = v.loginDesativado;

    if (v.auth) renderAuth(v.auth);

    for (const botao of document.querySelectorAll('.tab-btn')) {
      botao.classList.toggle('active', botao.dataset.tab === v.abaAtiva);
    }
    mostrar($('tab-config'), v.abaAtiva === 'config');
    mostrar($('tab-logs'), v.abaAtiva === 'logs');

    // Keyboard use: on opening, and when the block holding the focus has just
    // been hidden (a login that succeeded, a logout), the focus goes to the
    // first control of what is shown now.
    const focoPerdido = focoAntes instanceof HTMLElement && overlay.contains(focoAntes) && focoAntes.offsetParent === null;
    if ((!estavaVisivel || focoPerdido) && v.abaAtiva === 'config') {
      primeiroControle(v.logado ? $('bloco-auth') : $('bloco-login'))?.focus();
    }
  }

  /** The logged-in block: tenant, the four lists and their hints. */
  function renderAuth(a) {
    escreverTexto($('auth-slug'), a.slug);
    preencherLista($('cfg-painel'), a.paineis);
    renderHintPaineis($('hint-paineis'), a.hintPaineis);
    escreverTexto($('paineis-count'), a.contagemPaineis);
    preencherLista($('cfg-unidade'), a.unidades);
    escreverTexto($('unidades-count'), a.contagemUnidades);
    const hintUnidades = $('hint-unidades');
    if (hintUnidades) {
      if (a.carregandoUnidades) hintUnidades.innerHTML = '<i class="fas fa-spinner fa-spin"></i> Carregando unidades...';
      else if (a.falhaUnidades) hintUnidades.textContent = MSG_FALHA_UNIDADES;
      else hintUnidades.replaceChildren();
      mostrar(hintUnidades, a.carregandoUnidades || a.falhaUnidades);
    }
    preencherLista($('cfg-template'), a.templates);
    renderHintTemplate($('hint-template'), a.hintTemplate);
    preencherLista($('cfg-monitor'), a.monitores);
    const hintSenha = $('hint-senha');
    escreverTexto(hintSenha, a.avisoSenha ? AVISO_SENHA_NAO_GUARDADA : '');
    mostrar(hintSenha, a.avisoSenha);
  }

  /**
   * The unit and monitor lists are read only when saving, yet every draw
   * rebuilds them: their unsaved choice is noted so a draw (a template
   * preview, a list load) does not silently put the stored value back.
   */
  function guardarEscolhasPendentes() {
    if (escolhasLigadas) return;
    escolhasLigadas = true;
    for (const [id, chave] of [['cfg-unidade', 'unidade'], ['cfg-monitor', 'monitor']]) {
      $(id)?.addEventListener('change', (ev) => {
        escolhasPendentes = { ...escolhasPendentes, [chave]: ev.target.value };
      });
    }
  }

  /** The template list's choice is applied behind the overlay at once; nothing is stored. */
  function previewTemplate() {
    const v = valorDe('cfg-template');
    s.config.templateOverride = v !== '' && templateValido(v) ? v : null;
    mudar.previa();
  }

  /** Drops the unsaved unit and monitor choices (a new login, a logout). */
  function esquecerEscolhas() {
    escolhasPendentes = {};
  }

  /** Asks the shell for its displays and offers them after "Padrão". */
  async function carregarMonitores() {
    monitoresPedidos = true;
    mudar.overlay({ monitoresDisponiveis: await listarMonitores() });
  }

  /** The displays list is asked for once, in the shell, when the logged-in block is first shown. */
  function carregarMonitoresUmaVez() {
    if (monitoresPedidos || !temShell()) return Promise.resolve();
    return carregarMonitores();
  }

  return { renderOverlay, previewTemplate, esquecerEscolhas, carregarMonitores, carregarMonitoresUmaVez };
}

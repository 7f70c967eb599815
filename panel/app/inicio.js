// Methods of App: see app/controlador.js for how they are composed.
// Start-up, the periodic timers and the input handlers.
import { clampInterval, preenchido } from '../lib/config.js';
import { lerParametros } from '../lib/parametros.js';
import { teclaDoEvento, estaDigitando } from '../lib/teclas.js';
import { rodarPasso } from '../lib/passo.js';

const PERIODO_AUDIO_MS = 1500;
const PERIODO_CONFIG_MS = 60000;
const PAUSA_RESIZE_MS = 150;
const ATRASO_FOCO_MS = 200;

/**
 * A timer callback that never throws out: a thrown error or a rejected
 * promise is written to the console and the timer goes on.
 * @param {string} nome
 * @param {() => unknown} fn
 */
export function tickSeguro(nome, fn) {
  return () => {
    rodarPasso(fn, (e) => console.error(`Falha no timer ${nome}:`, e));
  };
}

/** Runs one step of start-up; a failure is written to the console and start-up goes on. */
function passo(nome, fn) {
  return rodarPasso(fn, (e) => console.error(`Falha na inicialização (${nome}):`, e));
}

export const metodosInicio = {
  /** Tenant and panel from the document's address (`cliente`/`slug`, `painel`/`p`). */
  urlParams() {
    return lerParametros(globalThis.location?.href ?? '');
  },

  /** Whether start-up has begun (it runs once). */
  iniciado() {
    return this._iniciado === true;
  },

  /** Start-up: timers, input handlers, first render and the start mode. Runs once. */
  async init() {
    if (this._iniciado) return;
    this._iniciado = true;
    const t = this.state._timers;

    await passo('relógio', () => this.iniciarRelogio());
    t.audio = setInterval(tickSeguro('audio', () => this.processarFilaAudio()), PERIODO_AUDIO_MS);
    await passo('timer de atualização', () => this.reaplicarTimerAtualizacao());
    t.config = setInterval(tickSeguro('config', () => this.recarregarPainelConfig()), PERIODO_CONFIG_MS);
    await passo('eventos', () => this.bindEvents());
    await passo('render', () => this.renderTudo());

    const params = this.urlParams();
    const c = this.state.config;
    if (params.cliente && params.painel) {
      c.slug = params.cliente;
      c.painelUrlSlug = params.painel;
      await passo('configuração do painel', () => this.carregarPainelConfig());
      await passo('atualização', () => this.atualizarDados());
      await passo('render', () => this.renderTudo());
    } else if (preenchido(c.slug) && preenchido(c.painelUrlSlug)) {
      await passo('configuração do painel', () => this.carregarPainelConfig());
      await passo('unidades', () => this.carregarUnidades(c.slug));
      await passo('atualização', () => this.atualizarDados());
      await passo('render', () => this.renderTudo());
    } else if (preenchido(c.slug)) {
      await passo('unidades', () => this.carregarUnidades(c.slug));
      await passo('atualização', () => this.atualizarDados());
      await passo('render', () => this.renderTudo());
    } else {
      this.state.showConfig = true;
      this.state.activeTab = 'config';
      await passo('overlay', () => this.renderOverlay());
    }
  },

  /** (Re)starts the refresh timer with the configuration's interval. */
  reaplicarTimerAtualizacao() {
    const t = this.state._timers;
    if (t.api) clearInterval(t.api);
    const ms = clampInterval(this.state.painel?.intervalo_atualizacao_ms);
    t.api = setInterval(
      tickSeguro('api', () => {
        this.avisarTimerVivo();
        return this.atualizarDados();
      }),
      ms,
    );
    console.log(`⏱  Painel atualiza dados a cada ${ms}ms`);
  },

  /** Binds every input handler, once. */
  bindEvents() {
    if (this._eventosLigados) return;
    this._eventosLigados = true;
    const porId = (id) => document.getElementById(id);
    const aoClicar = (id, fn) => porId(id)?.addEventListener('click', tickSeguro(id, fn));

    this.rotularAmbientes();

    // Tab buttons, now or later: one delegated handler.
    document.addEventListener('click', (ev) => {
      const botao = ev.target instanceof Element ? ev.target.closest('.tab-btn') : null;
      if (!botao) return;
      this.state.activeTab = botao.dataset.tab;
      tickSeguro('abas', () => this.renderOverlay())();
    });
    porId('cfg-ambiente')?.addEventListener('change', (ev) => {
      this.state.ambiente = ev.target.value;
      tickSeguro('ambiente', () => this.aplicarAmbiente())();
    });
    aoClicar('btn-login', () => this.fazerLogin());
    for (const id of ['login-user', 'login-pass']) {
      porId(id)?.addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter' || ev.keyCode === 13) tickSeguro('login', () => this.fazerLogin())();
      });
    }
    porId('cfg-painel')?.addEventListener('change', tickSeguro('painel', () => this.aplicarPainelEscolhido()));
    porId('cfg-template')?.addEventListener('change', tickSeguro('template', () => this.previewTemplate()));
    aoClicar('btn-recarregar', () => this.recarregarTudo());
    aoClicar('btn-salvar', () => this.salvarConfig());
    aoClicar('btn-logout', () => this.resetLogin());
    aoClicar('btn-testar-api', () => this.testarApi());
    aoClicar('btn-limpar-logs', () => this.limparLogs());
    aoClicar('fab-config', () => this.abrirConfig());

    // Keys, at three levels in the capture phase so no focus can hide them.
    const teclas = (ev) => this.aoTeclar(ev);
    window.addEventListener('keydown', teclas, true);
    document.addEventListener('keydown', teclas, true);
    document.body.addEventListener('keydown', teclas, true);

    // Re-layout once, 150 ms after the last resize or orientation change.
    let pausa = null;
    const relayout = () => {
      clearTimeout(pausa);
      pausa = setTimeout(tickSeguro('layout', () => this.renderAppStyles()), PAUSA_RESIZE_MS);
    };
    window.addEventListener('resize', relayout);
    try {
      const mq = window.matchMedia?.('(orientation: portrait)');
      if (mq?.addEventListener) mq.addEventListener('change', relayout);
      else mq?.addListener?.(relayout);
    } catch {
      // engines without media-query change reports: the resize event remains
    }

    // Focus: the body holds the keyboard focus while the overlay is closed.
    // An overlay already open (a first start) keeps the focus it gave its
    // login field, so the operator's typing lands there.
    const focarCorpo = () => {
      if (this.state.showConfig) return;
      try {
        document.body.focus();
      } catch {
        // a failed focus is ignored
      }
    };
    document.body.tabIndex = 0;
    setTimeout(focarCorpo, ATRASO_FOCO_MS);
    document.addEventListener('click', focarCorpo);
  },

  /**
   * The key handler. F11 can reach it at window, document and body for one
   * press: the event object marks that it was handled.
   * @param {KeyboardEvent} ev
   */
  aoTeclar(ev) {
    const tecla = teclaDoEvento(ev);
    if (!tecla) return;
    if ((tecla === 'zero' && !estaDigitando(ev.target)) || tecla === 'f2') {
      ev.preventDefault();
      ev.stopImmediatePropagation();
      ev.stopPropagation();
      tickSeguro('tecla', () => this.abrirConfig())();
      return;
    }
    if (tecla === 'esc') {
      if (!this.state.msgBloqueio) tickSeguro('tecla', () => this.fecharConfig())();
      return;
    }
    if (tecla === 'f11') {
      ev.preventDefault();
      if (ev.__quorvoTelaCheia) return;
      ev.__quorvoTelaCheia = true;
      alternarTelaCheia();
    }
  },
};

function alternarTelaCheia() {
  try {
    const p = document.fullscreenElement
      ? document.exitFullscreen?.()
      : document.documentElement.requestFullscreen?.();
    p?.catch?.(() => {});
  } catch {
    // a refused request is ignored
  }
}

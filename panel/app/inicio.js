// Start-up, the periodic timers and the input handlers. They act through the
// controller's operations (`painel.…`), looked up at each use, so an
// operation replaced on the controller is the one the timers and keys run.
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

/**
 * @param {{estado: object, painel: object, tela: {marcar: (...partes: string[]) => void}}} deps
 *   the state record, the controller, and the render pass
 */
export function criarInicio({ estado: s, painel, tela }) {
  let iniciado = false;
  let eventosLigados = false;

  /** Tenant and panel from the document's address (`cliente`/`slug`, `painel`/`p`). */
  function urlParams() {
    return lerParametros(globalThis.location?.href ?? '');
  }

  /** Whether start-up has begun (it runs once). */
  function foiIniciado() {
    return iniciado;
  }

  /** Start-up: timers, input handlers, first render and the start mode. Runs once. */
  async function init() {
    if (iniciado) return;
    iniciado = true;
    const t = s._timers;

    await passo('relógio', () => painel.iniciarRelogio());
    t.audio = setInterval(tickSeguro('audio', () => painel.processarFilaAudio()), PERIODO_AUDIO_MS);
    await passo('timer de atualização', () => reaplicarTimerAtualizacao());
    t.config = setInterval(tickSeguro('config', () => painel.recarregarPainelConfig()), PERIODO_CONFIG_MS);
    await passo('eventos', () => bindEvents());
    await passo('render', () => painel.renderTudo());

    const params = urlParams();
    const c = s.config;
    if (params.cliente && params.painel) {
      c.slug = params.cliente;
      c.painelUrlSlug = params.painel;
      await passo('configuração do painel', () => painel.carregarPainelConfig());
      await passo('atualização', () => painel.atualizarDados());
      await passo('render', () => painel.renderTudo());
    } else if (preenchido(c.slug) && preenchido(c.painelUrlSlug)) {
      await passo('configuração do painel', () => painel.carregarPainelConfig());
      await passo('unidades', () => painel.carregarUnidades(c.slug));
      await passo('atualização', () => painel.atualizarDados());
      await passo('render', () => painel.renderTudo());
    } else if (preenchido(c.slug)) {
      await passo('unidades', () => painel.carregarUnidades(c.slug));
      await passo('atualização', () => painel.atualizarDados());
      await passo('render', () => painel.renderTudo());
    } else {
      s.showConfig = true;
      s.activeTab = 'config';
      tela.marcar('overlay');
    }
  }

  /** (Re)starts the refresh timer with the configuration's interval. */
  function reaplicarTimerAtualizacao() {
    const t = s._timers;
    if (t.api) clearInterval(t.api);
    const ms = clampInterval(s.painel?.intervalo_atualizacao_ms);
    t.api = setInterval(
      tickSeguro('api', () => {
        painel.avisarTimerVivo();
        return painel.atualizarDados();
      }),
      ms,
    );
    console.log(`⏱  Painel atualiza dados a cada ${ms}ms`);
  }

  /** Binds every input handler, once. */
  function bindEvents() {
    if (eventosLigados) return;
    eventosLigados = true;
    const porId = (id) => document.getElementById(id);
    const aoClicar = (id, fn) => porId(id)?.addEventListener('click', tickSeguro(id, fn));

    painel.rotularAmbientes();

    // Tab buttons, now or later: one delegated handler.
    document.addEventListener('click', (ev) => {
      const botao = ev.target instanceof Element ? ev.target.closest('.tab-btn') : null;
      if (!botao) return;
      s.activeTab = botao.dataset.tab;
      tela.marcar('overlay');
    });
    porId('cfg-ambiente')?.addEventListener('change', (ev) => {
      s.ambiente = ev.target.value;
      tickSeguro('ambiente', () => painel.aplicarAmbiente())();
    });
    aoClicar('btn-login', () => painel.fazerLogin());
    for (const id of ['login-user', 'login-pass']) {
      porId(id)?.addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter' || ev.keyCode === 13) tickSeguro('login', () => painel.fazerLogin())();
      });
    }
    porId('cfg-painel')?.addEventListener('change', tickSeguro('painel', () => painel.aplicarPainelEscolhido()));
    porId('cfg-template')?.addEventListener('change', tickSeguro('template', () => painel.previewTemplate()));
    aoClicar('btn-recarregar', () => painel.recarregarTudo());
    aoClicar('btn-salvar', () => painel.salvarConfig());
    aoClicar('btn-logout', () => painel.resetLogin());
    aoClicar('btn-testar-api', () => painel.testarApi());
    aoClicar('btn-limpar-logs', () => painel.limparLogs());
    aoClicar('fab-config', () => painel.abrirConfig());

    // Keys, at three levels in the capture phase so no focus can hide them.
    const teclas = (ev) => aoTeclar(ev);
    window.addEventListener('keydown', teclas, true);
    document.addEventListener('keydown', teclas, true);
    document.body.addEventListener('keydown', teclas, true);

    // Re-layout once, 150 ms after the last resize or orientation change.
    let pausa = null;
    const relayout = () => {
      clearTimeout(pausa);
      pausa = setTimeout(tickSeguro('layout', () => painel.renderAppStyles()), PAUSA_RESIZE_MS);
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
      if (s.showConfig) return;
      try {
        document.body.focus();
      } catch {
        // a failed focus is ignored
      }
    };
    document.body.tabIndex = 0;
    setTimeout(focarCorpo, ATRASO_FOCO_MS);
    document.addEventListener('click', focarCorpo);
  }

  /**
   * The key handler. F11 can reach it at window, document and body for one
   * press: the event object marks that it was handled.
   * @param {KeyboardEvent} ev
   */
  function aoTeclar(ev) {
    const tecla = teclaDoEvento(ev);
    if (!tecla) return;
    if ((tecla === 'zero' && !estaDigitando(ev.target)) || tecla === 'f2') {
      ev.preventDefault();
      ev.stopImmediatePropagation();
      ev.stopPropagation();
      tickSeguro('tecla', () => painel.abrirConfig())();
      return;
    }
    if (tecla === 'esc') {
      if (!s.msgBloqueio) tickSeguro('tecla', () => painel.fecharConfig())();
      return;
    }
    if (tecla === 'f11') {
      ev.preventDefault();
      if (ev.__quorvoTelaCheia) return;
      ev.__quorvoTelaCheia = true;
      alternarTelaCheia();
    }
  }

  return { urlParams, iniciado: foiIniciado, init, reaplicarTimerAtualizacao, bindEvents, aoTeclar };
}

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

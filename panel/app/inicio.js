// Start-up, the periodic timers and the input handlers. Each is handed the
// functions it calls (app/painel.js), so a reader follows a timer or a key to
// the route it starts by go-to-definition.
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
 * The refresh timer: at each tick the shell hears that the timer runs, then a refresh starts.
 * @param {{estado: object, avisarTimerVivo: () => void, atualizar: () => Promise<unknown>}} deps the state
 *   record (its interval, its timers), the recovery's sign of life, and the refresh
 */
export function criarTimerAtualizacao({ estado: s, avisarTimerVivo, atualizar }) {
  /** (Re)starts the refresh timer with the configuration's interval. */
  function reaplicarTimerAtualizacao() {
    const t = s._timers;
    if (t.api) clearInterval(t.api);
    const ms = clampInterval(s.painel?.intervalo_atualizacao_ms);
    t.api = setInterval(
      tickSeguro('api', () => {
        avisarTimerVivo();
        return atualizar();
      }),
      ms,
    );
    console.log(`⏱  Painel atualiza dados a cada ${ms}ms`);
  }

  return { reaplicarTimerAtualizacao };
}

/**
 * @param {{
 *   estado: object,
 *   tela: ReturnType<typeof import('./tela.js').criarTela>,
 *   mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>,
 *   reaplicarTimerAtualizacao: () => void,
 *   iniciarRelogio: () => void,
 *   anunciador: {processarFila: () => void},
 *   atualizacao: {atualizar: () => Promise<unknown>},
 *   carregadores: ReturnType<typeof import('./carregadores.js').criarCarregadores>,
 *   configurador: ReturnType<typeof import('./configurador.js').criarConfigurador>,
 *   rotularAmbientes: () => void,
 *   previewTemplate: () => void,
 *   testarApi: () => Promise<unknown>,
 *   limparLogs: () => void,
 *   renderAppStyles: () => void,
 * }} deps the state record; the render pass and the state changes (each marks what it redraws); what the timers start (the refresh timer, the clock, the
 *   announcements, the configuration reload); what start-up loads; what the keys and controls start
 */
export function criarInicio({
  estado: s, tela, mudar, reaplicarTimerAtualizacao, iniciarRelogio, anunciador, atualizacao, carregadores, configurador,
  rotularAmbientes, previewTemplate, testarApi, limparLogs, renderAppStyles,
}) {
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

    await passo('relógio', iniciarRelogio);
    t.audio = setInterval(tickSeguro('audio', anunciador.processarFila), PERIODO_AUDIO_MS);
    await passo('timer de atualização', reaplicarTimerAtualizacao);
    t.config = setInterval(tickSeguro('config', configurador.recarregarPainelConfig), PERIODO_CONFIG_MS);
    await passo('eventos', bindEvents);
    await passo('render', tela.desenharTudo);

    const params = urlParams();
    const c = s.config;
    if (params.cliente && params.painel) {
      c.slug = params.cliente;
      c.painelUrlSlug = params.painel;
      await passo('configuração do painel', carregadores.carregarPainelConfig);
      await passo('atualização', atualizacao.atualizar);
      await passo('render', tela.desenharTudo);
    } else if (preenchido(c.slug) && preenchido(c.painelUrlSlug)) {
      await passo('configuração do painel', carregadores.carregarPainelConfig);
      await passo('unidades', () => carregadores.carregarUnidades(c.slug));
      await passo('atualização', atualizacao.atualizar);
      await passo('render', tela.desenharTudo);
    } else if (preenchido(c.slug)) {
      await passo('unidades', () => carregadores.carregarUnidades(c.slug));
      await passo('atualização', atualizacao.atualizar);
      await passo('render', tela.desenharTudo);
    } else {
      mudar.overlay({ showConfig: true, activeTab: 'config' });
    }
  }

  /** Binds every input handler, once. */
  function bindEvents() {
    if (eventosLigados) return;
    eventosLigados = true;
    const porId = (id) => document.getElementById(id);
    const aoClicar = (id, fn) => porId(id)?.addEventListener('click', tickSeguro(id, fn));

    rotularAmbientes();

    // Tab buttons, now or later: one delegated handler.
    document.addEventListener('click', (ev) => {
      const botao = ev.target instanceof Element ? ev.target.closest('.tab-btn') : null;
      if (!botao) return;
      mudar.overlay({ activeTab: botao.dataset.tab });
    });
    porId('cfg-ambiente')?.addEventListener('change', (ev) => {
      s.ambiente = ev.target.value;
      tickSeguro('ambiente', configurador.aplicarAmbiente)();
    });
    aoClicar('btn-login', configurador.fazerLogin);
    for (const id of ['login-user', 'login-pass']) {
      porId(id)?.addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter' || ev.keyCode === 13) tickSeguro('login', configurador.fazerLogin)();
      });
    }
    porId('cfg-painel')?.addEventListener('change', tickSeguro('painel', configurador.aplicarPainelEscolhido));
    porId('cfg-template')?.addEventListener('change', tickSeguro('template', previewTemplate));
    aoClicar('btn-recarregar', configurador.recarregarTudo);
    aoClicar('btn-salvar', configurador.salvarConfig);
    aoClicar('btn-logout', configurador.resetLogin);
    aoClicar('btn-testar-api', testarApi);
    aoClicar('btn-limpar-logs', limparLogs);
    aoClicar('fab-config', configurador.abrirConfig);

    // Keys, at three levels in the capture phase so no focus can hide them.
    const teclas = (ev) => aoTeclar(ev);
    window.addEventListener('keydown', teclas, true);
    document.addEventListener('keydown', teclas, true);
    document.body.addEventListener('keydown', teclas, true);

    // Re-layout once, 150 ms after the last resize or orientation change.
    let pausa = null;
    const relayout = () => {
      clearTimeout(pausa);
      pausa = setTimeout(tickSeguro('layout', renderAppStyles), PAUSA_RESIZE_MS);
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
      tickSeguro('tecla', configurador.abrirConfig)();
      return;
    }
    if (tecla === 'esc') {
      if (!s.msgBloqueio) tickSeguro('tecla', configurador.fecharConfig)();
      return;
    }
    if (tecla === 'f11') {
      ev.preventDefault();
      if (ev.__quorvoTelaCheia) return;
      ev.__quorvoTelaCheia = true;
      alternarTelaCheia();
    }
  }

  return { urlParams, iniciado: foiIniciado, init, bindEvents, aoTeclar };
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

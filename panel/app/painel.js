// The panel controller, put together in one place. Each route is built with
// the routes and ports it acts through, in an order where everything it
// needs already exists; the controller's operations are then the routes' own
// functions, listed by name at the end.
//
// Every road is followed by go-to-definition: the render pass draws with the
// renderers handed to it here, every request goes through the network given
// to `montarPainel`, and the timers, the input handlers and start-up are
// handed the functions they call. The controller returned is a read-only view
// of the state record and the operations, for the developer console and the
// tests; nothing inside the panel calls through it, so a test gives its
// stand-ins through `montarPainel`'s parameters.
import { criarAjudantes } from './ajudantes.js';
import { criarAnunciador } from './anunciador.js';
import { criarAtualizacao } from './atualizacao.js';
import { criarCarregadores } from './carregadores.js';
import { criarConfigurador } from './configurador.js';
import { criarConfiguracao, CHAVE_CONFIG } from './configuracao.js';
import { criarAmbiente, guardarAmbiente } from './ambiente.js';
import { criarDiagnostico } from './diagnostico.js';
import { criarFila } from './fila.js';
import { criarInicio, criarTimerAtualizacao } from './inicio.js';
import { criarLayout, computarGridLayoutAtual } from './layout.js';
import { criarLog } from './log.js';
import { criarMudancas } from './mudancas.js';
import { criarOverlay } from './overlay.js';
import { voltarAoPreset } from './preset.js';
import { criarRecuperacao } from './recuperacao.js';
import { criarRegioes } from './regioes.js';
import { criarTela } from './tela.js';
import { criarTransmissao } from './video.js';
import { criarVoz } from './voz.js';
import { DESTINO_POR_CONSELHO, obterDestino } from '../lib/destino.js';
import { httpPost as httpPostDaRede } from '../lib/http.js';
import { mostrarChamadaFullscreen, ocultarChamadaFullscreen } from '../vista/chamada-fullscreen.js';

/**
 * What the panel needs of its host: sound, voice, the shell's displays and
 * the document's title. The page gives the real ones (main.js).
 * @typedef {object} Plataforma
 * @property {() => unknown} tocarChime starts the chime; never holds the announcement
 * @property {(pedido: {texto: string, idioma: string, taxa: number}) => Promise<unknown>} falar
 * @property {() => void} pararFala
 * @property {(monitorId: string|null) => Promise<unknown>} escolherMonitor
 * @property {() => boolean} temShell
 * @property {(titulo: string) => void} definirTitulo
 */

/**
 * @param {{estado: object, enderecos: {API_URL_NOVA: string, API_URL_LEGADA: string}, plataforma: Plataforma,
 *   preset?: ReturnType<import('../lib/preset.js').lerPreset>, agendarDesenho?: (fn: () => void) => void,
 *   desenharParte?: Parameters<typeof criarTela>[0]['desenharParte'],
 *   httpPost?: (url: string, corpo: object, opcoes?: {signal?: AbortSignal}) => Promise<unknown>}} deps
 *   the state record, the endpoints at load, the host's services, the TV's preset settings (applied again
 *   after a logout), how the render pass schedules a draw and draws a part, and the network (requests
 *   never reject)
 */
export function montarPainel({
  estado, enderecos, plataforma, preset = null, agendarDesenho, desenharParte, httpPost = httpPostDaRede,
}) {
  // Network: every request goes through `httpPost`, to the endpoints in force
  // at that moment (the environment can change).
  const emVigor = { nova: enderecos.API_URL_NOVA, legada: enderecos.API_URL_LEGADA };
  const rede = { pedir: httpPost, enderecos: { nova: () => emVigor.nova, legada: () => emVigor.legada } };
  /** Puts an environment in force: stored, both endpoints moved to it. @param {string} amb */
  const fixarAmbiente = (amb) => {
    const novos = guardarAmbiente(amb);
    emVigor.nova = novos.API_URL_NOVA;
    emVigor.legada = novos.API_URL_LEGADA;
  };

  // The render pass draws with the regions' renderers. The routes below
  // change the state through named changes that mark it: they get it now,
  // and it is filled in once every renderer exists.
  const tela = /** @type {ReturnType<typeof criarTela>} */ ({});
  const mudar = criarMudancas({ estado, tela });

  // The screen: the queue as shown, the regions.
  const fila = criarFila(estado);
  const log = criarLog({ estado, mudar });
  const ambiente = criarAmbiente({ estado });
  const configuracao = criarConfiguracao({ estado, addLog: log.addLog });
  const layout = criarLayout({ estado });
  const regioes = criarRegioes({ estado, filaDoEstado: fila.filaDoEstado, mudar });
  const transmissao = criarTransmissao({ estado });
  const overlay = criarOverlay({
    estado, apiBaseAtual: ambiente.apiBaseAtual, autenticado: configuracao.autenticado,
    aplicarCssCustomComOverlay: layout.aplicarCssCustomComOverlay, mudar,
  });
  const diagnostico = criarDiagnostico({
    estado, filaDoEstado: fila.filaDoEstado, diagnostico: fila.diagnostico, apiBaseAtual: ambiente.apiBaseAtual,
    ...rede, addLog: log.addLog, mudar,
  });
  const recuperacao = criarRecuperacao({ estado });

  // The announcer: detected calls → audio queue → chime, overlay, voice →
  // history and upload.
  const anunciador = criarAnunciador({ estado, mudar, log, transmissao, recuperacao, plataforma, rede });

  Object.assign(tela, criarTela({
    partes: {
      relogio: regioes.renderRelogio,
      cabecalho: regioes.renderHeader,
      layout: layout.renderAppStyles,
      chamada: regioes.renderChamadaAtual,
      fila: regioes.renderFila,
      historico: regioes.renderHistorico,
      video: transmissao.renderVideo,
      contador: regioes.renderContador,
      sync: regioes.renderSyncIndicator,
      overlay: overlay.renderOverlay,
      diag: diagnostico.renderDiag,
      logs: log.renderLogs,
      anuncio: anunciador.renderAnuncio,
    },
    filaDoEstado: fila.filaDoEstado, agendar: agendarDesenho, consola: console, desenharParte,
  }));
  const mostrarFullscreenChamada = (ctx) => mostrarChamadaFullscreen(document, ctx);
  const ocultarFullscreenChamada = () => ocultarChamadaFullscreen(document);

  const voz = criarVoz({ estado, ...rede, anunciar: anunciador.anunciar });
  // The refresh: sources → choice → state (calls to the announcer) → the regions marked.
  const atualizacao = criarAtualizacao({ estado, rede, voz, anunciador, fila, log, mudar });
  // The refresh timer: the shell's sign of life, then a refresh.
  const { reaplicarTimerAtualizacao } = criarTimerAtualizacao({
    estado, avisarTimerVivo: recuperacao.avisarTimerVivo, atualizar: atualizacao.atualizar,
  });

  // The settings: open → environment, login → the lists (units, panels) →
  // refresh; the panel list's choice → its configuration; save; logout.
  const carregadores = criarCarregadores({ estado, mudar, log, reaplicarTimerAtualizacao, plataforma, rede });
  const configurador = criarConfigurador({
    estado, mudar, log, reaplicarTimerAtualizacao, overlay, carregadores, configuracao, atualizacao, plataforma, rede,
    fixarAmbiente,
    aposSair: () => voltarAoPreset({ estado, preset, chave: CHAVE_CONFIG, fixarAmbiente, carregadores, atualizacao, mudar, log }),
  });

  // Start-up, timers and input handlers, each handed what it starts.
  const inicio = criarInicio({
    estado, tela, mudar, reaplicarTimerAtualizacao, iniciarRelogio: regioes.iniciarRelogio, anunciador, atualizacao,
    carregadores, configurador, rotularAmbientes: ambiente.rotularAmbientes, previewTemplate: overlay.previewTemplate,
    testarApi: diagnostico.testarApi, limparLogs: log.limparLogs, renderAppStyles: layout.renderAppStyles,
  });

  /**
   * Applies a refresh's outcome as if it had just arrived, and draws it at
   * once: the benchmark times the screen through it.
   * @param {import('../lib/atendimentos.js').Candidato[]} candidatos
   */
  const aplicarCandidatos = (candidatos) => {
    atualizacao.aplicar(candidatos);
    tela.desenhar();
  };

  const operacoes = {
    // start-up, timers, keys
    init: inicio.init,
    iniciado: inicio.iniciado,
    urlParams: inicio.urlParams,
    bindEvents: inicio.bindEvents,
    aoTeclar: inicio.aoTeclar,
    reaplicarTimerAtualizacao,
    // network and environment
    httpPost,
    apiBaseAtual: ambiente.apiBaseAtual,
    rotularAmbientes: ambiente.rotularAmbientes,
    // settings record and the settings road
    autenticado: configuracao.autenticado,
    lerSenhaArmazenada: configuracao.lerSenhaArmazenada,
    salvarConfigArmazenada: configuracao.salvarConfigArmazenada,
    removerConfigArmazenada: configuracao.removerConfigArmazenada,
    abrirConfig: configurador.abrirConfig,
    fecharConfig: configurador.fecharConfig,
    aplicarAmbiente: configurador.aplicarAmbiente,
    fazerLogin: configurador.fazerLogin,
    aplicarPainelEscolhido: configurador.aplicarPainelEscolhido,
    salvarConfig: configurador.salvarConfig,
    resetLogin: configurador.resetLogin,
    recarregarTudo: configurador.recarregarTudo,
    recarregarPainelConfig: configurador.recarregarPainelConfig,
    carregarUnidades: carregadores.carregarUnidades,
    carregarPaineis: carregadores.carregarPaineis,
    carregarPainelConfig: carregadores.carregarPainelConfig,
    // the refresh and the queue
    atualizarDados: atualizacao.atualizar,
    aplicarCandidatos,
    contagemAtualizacoes: atualizacao.contagem,
    listaOrdenada: fila.listaOrdenada,
    filtroRelaxado: fila.filtroRelaxado,
    stats: fila.stats,
    diagnostico: fila.diagnostico,
    // calls and voice
    DESTINO_POR_CONSELHO,
    obterDestino,
    detectarNovasChamadas: anunciador.detectar,
    processarFilaAudio: anunciador.processarFila,
    salvarHistoricoVisual: anunciador.salvarHistorico,
    executarVoz: voz.executarVoz,
    carregarRegrasVozCbo: voz.carregarRegrasVozCbo,
    matchRegraVozCbo: voz.matchRegraVozCbo,
    mostrarFullscreenChamada,
    ocultarFullscreenChamada,
    // recovery after a fault
    avisarTimerVivo: recuperacao.avisarTimerVivo,
    guardarEstadosDeChamada: recuperacao.guardarEstadosDeChamada,
    retomarEstadosDeChamada: recuperacao.retomarEstadosDeChamada,
    // the screen
    renderTudo: tela.desenharTudo,
    renderHeader: regioes.renderHeader,
    iniciarRelogio: regioes.iniciarRelogio,
    renderContador: regioes.renderContador,
    renderSyncIndicator: regioes.renderSyncIndicator,
    renderChamadaAtual: regioes.renderChamadaAtual,
    renderFila: regioes.renderFila,
    renderHistorico: regioes.renderHistorico,
    renderAppStyles: layout.renderAppStyles,
    computarGridLayout: computarGridLayoutAtual,
    aplicarCssCustomComOverlay: layout.aplicarCssCustomComOverlay,
    renderVideo: transmissao.renderVideo,
    urlYoutube: transmissao.urlYoutube,
    mutarTransmissao: transmissao.mutarTransmissao,
    renderOverlay: overlay.renderOverlay,
    previewTemplate: overlay.previewTemplate,
    esquecerEscolhas: overlay.esquecerEscolhas,
    carregarMonitores: overlay.carregarMonitores,
    renderDiag: diagnostico.renderDiag,
    testarApi: diagnostico.testarApi,
    addLog: log.addLog,
    limparLogs: log.limparLogs,
    renderLogs: log.renderLogs,
    // display and phrase helpers, by name
    ...criarAjudantes(estado),
  };
  // The view: the one state record, the endpoints in force, the operations.
  // Frozen, so an operation replaced on it could only mislead: the panel
  // never calls through it.
  return Object.freeze({
    state: estado,
    get API_URL_NOVA() { return emVigor.nova; },
    get API_URL_LEGADA() { return emVigor.legada; },
    ...operacoes,
  });
}

// The controller's named operations: what the timers, the input handlers, the
// tests and a person at the developer console call on `PAINEL` by name. However
// `App` is composed, each of these stays a function on it.
export const OPERACOES_PAINEL = Object.freeze([
  // settings record and panel configuration
  'autenticado', 'carregarPainelConfig', 'recarregarPainelConfig',
  // start-up, timers and keyboard
  'init', 'bindEvents', 'reaplicarTimerAtualizacao', 'abrirConfig', 'fecharConfig',
  // log
  'addLog', 'renderLogs',
  // environment and network
  'apiBaseAtual', 'aplicarAmbiente', 'httpPost', 'carregarUnidades', 'carregarPaineis',
  // attendances and the waiting queue
  'atualizarDados', 'listaOrdenada', 'filtroRelaxado', 'stats', 'diagnostico',
  // calls, destination and the announcement
  'detectarNovasChamadas', 'processarFilaAudio', 'salvarHistoricoVisual', 'obterDestino',
  'executarVoz', 'carregarRegrasVozCbo', 'matchRegraVozCbo', 'aplicarTemplateVoz',
  'frasarComparecimento', 'mostrarFullscreenChamada', 'ocultarFullscreenChamada',
  // regions and their display helpers
  'renderTudo', 'renderHeader', 'iniciarRelogio', 'renderContador', 'renderSyncIndicator',
  'renderChamadaAtual', 'renderFila', 'renderHistorico', 'tempoEspera', 'relativeTime',
  'statusCurto', 'ehGestante', 'classeRisco', 'classeTag',
  // layout and video
  'templateValido', 'computarGridLayout', 'renderAppStyles', 'renderVideo', 'urlYoutube',
  'mutarTransmissao',
  // settings overlay, diagnosis and API tester
  'renderOverlay', 'fazerLogin', 'aplicarPainelEscolhido', 'salvarConfig', 'resetLogin',
  'recarregarTudo', 'renderDiag', 'testarApi',
]);

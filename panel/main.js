// Entry point of the panel document. At load, in this order: the environment
// and the endpoint addresses, the debugging hook, the constants, the
// controller with its state and settings record, the routes wired to it
// (the announcer, the refresh and the settings), start-up registered for
// when the document is ready and the password has been read (and, after a
// recovery reload by the shell, the call statuses taken back), and the
// controller on the global scope.
import { App } from './app/controlador.js';
import { criarAnunciador } from './app/anunciador.js';
import { criarAtualizacao } from './app/atualizacao.js';
import { criarCarregadores } from './app/carregadores.js';
import { criarConfigurador } from './app/configurador.js';
import { formularioOverlay } from './app/overlay.js';
import { guardarAmbiente } from './app/ambiente.js';
import { criarEstado } from './app/estado.js';
import { CHAVE_CONFIG } from './app/configuracao.js';
import { getAmbienteSalvo, getApiBaseFor, CHAVE_OVERRIDE } from './lib/ambiente.js';
import { enderecosApi } from './lib/acoes.js';
import { lerConfigArmazenada, novoPainelDefault } from './lib/config.js';
import * as armazenamento from './plataforma/armazenamento.js';
import { baseDaExecucao } from './plataforma/execucao.js';
import { falar, pararFala } from './plataforma/fala.js';
import { escolherMonitor } from './plataforma/monitores.js';
import { temShell } from './plataforma/ponte.js';
import { tocarChime } from './plataforma/chime.js';
import { presetDoShell } from './plataforma/preset.js';
import { lerPreset } from './lib/preset.js';
import { guardarPresetSeVazio, voltarAoPreset, LOG_PRESET } from './app/preset.js';
import { iniciarRelato } from './app/relato.js';

// 0. The TV's preset settings take the place of missing stored settings,
//    before anything reads the storage.
const preset = lerPreset(presetDoShell());
const presetAplicado = guardarPresetSeVazio(preset, CHAVE_CONFIG);

// 1. Environment and endpoints.
const endereco = () => globalThis.location?.href ?? '';
const ambiente = getAmbienteSalvo(armazenamento.leitor, endereco());
const enderecos = enderecosApi(getApiBaseFor(ambiente, armazenamento.leitor, baseDaExecucao()));

// 2. Debugging hook, for a person at a developer console; the panel never calls it.
globalThis.PAINEL_DEBUG = {
  getAmbiente: () => getAmbienteSalvo(armazenamento.leitor, endereco()),
  setUrl(url) {
    if (url) armazenamento.gravar(CHAVE_OVERRIDE, String(url));
    else armazenamento.remover(CHAVE_OVERRIDE);
    globalThis.location.reload();
  },
  getApiBase: () =>
    getApiBaseFor(getAmbienteSalvo(armazenamento.leitor, endereco()), armazenamento.leitor, baseDaExecucao()),
};

// 3. Constants: PAINEL_DEFAULT and the interval bounds live in lib/config.js,
//    the template catalogue with the layout; both are imported above.

// 4. The controller, its state record and the settings record.
const textoLido = armazenamento.ler(CHAVE_CONFIG);
const { config, passLegado } = lerConfigArmazenada(textoLido);
const lido = { ...config };
const app = new App({
  state: criarEstado({ config, painel: novoPainelDefault(), ambiente, agoraTs: Date.now() }),
});
app.API_URL_NOVA = enderecos.API_URL_NOVA;
app.API_URL_LEGADA = enderecos.API_URL_LEGADA;
// What the refresh and the settings both act through. Every request goes
// through the controller's `httpPost` (tests replace it), to the endpoints in
// force at that moment (the environment can change).
const comuns = {
  pedir: (url, corpo) => app.httpPost(url, corpo),
  enderecos: { nova: () => app.API_URL_NOVA, legada: () => app.API_URL_LEGADA },
  log: (area, msg, tipo) => app.addLog(area, msg, tipo),
  agora: () => Date.now(),
  consola: console,
};

// The announcer: detected calls → audio queue → chime, overlay, voice →
// history and upload. Its effects reach the controller through its named
// methods, looked up at each use, so a replaced method is the one used.
app.anunciador = criarAnunciador({
  estado: app.state,
  efeitos: {
    log: (area, msg, tipo, msgConsola) => app.addLog(area, msg, tipo, msgConsola),
    renderChamada: () => app.renderChamadaAtual(),
    renderHistorico: () => app.renderHistorico(),
    mostrarOverlay: (ctx) => app.mostrarFullscreenChamada(ctx),
    ocultarOverlay: () => app.ocultarFullscreenChamada(),
    mutarVideo: (mudo) => app.mutarTransmissao(mudo),
    tocarChime: () => tocarChime(document.getElementById('beep')),
    falar: (pedido) => falar(pedido),
    pararFala: () => pararFala(),
    enviarHistorico: (pedido) => app.httpPost(app.API_URL_LEGADA, pedido),
    guardarEstados: (estados) => app.guardarEstadosDeChamada(estados),
    relogio: { agora: () => Date.now(), setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (id) => clearTimeout(id) },
    consola: console,
  },
});

// The refresh: sources → choice → state (calls to the announcer) → regions.
app.atualizacao = criarAtualizacao({
  estado: app.state,
  efeitos: {
    ...comuns,
    carregarRegrasVoz: () => app.carregarRegrasVozCbo(),
    detectar: (dados) => app.anunciador.detectar(dados),
    tamanhoFila: () => app._filaAtual().length,
    renderSync: () => app.renderSyncIndicator(),
    regioes: {
      renderFila: () => app.renderFila(),
      renderChamadaAtual: () => app.renderChamadaAtual(),
      renderContador: () => app.renderContador(),
      renderSyncIndicator: () => app.renderSyncIndicator(),
      renderDiag: () => app.renderDiag(),
    },
  },
});

// The settings: open → environment, login → the lists (units, panels) →
// refresh; the panel list's choice → its configuration; save; logout.
app.carregadores = criarCarregadores({
  estado: app.state,
  efeitos: {
    ...comuns,
    renderOverlay: () => app.renderOverlay(),
    reaplicarTimer: () => app.reaplicarTimerAtualizacao(),
    definirTitulo: (titulo) => { document.title = titulo; },
  },
});
app.configurador = criarConfigurador({
  estado: app.state,
  efeitos: {
    ...comuns,
    fixarAmbiente: (amb) => Object.assign(app, guardarAmbiente(amb)),
    formulario: formularioOverlay,
    esquecerEscolhas: () => app.esquecerEscolhas(),
    carregarUnidades: (slug) => app.carregarUnidades(slug),
    carregarPaineis: () => app.carregarPaineis(),
    carregarPainelConfig: () => app.carregarPainelConfig(),
    carregarMonitores: () => app.carregarMonitores(),
    temShell: () => temShell(),
    salvarConfigArmazenada: () => app.salvarConfigArmazenada(),
    removerConfigArmazenada: () => app.removerConfigArmazenada(),
    aposSair: () => voltarAoPreset({
      estado: app.state,
      preset,
      chave: CHAVE_CONFIG,
      efeitos: {
        fixarAmbiente: (amb) => Object.assign(app, guardarAmbiente(amb)),
        carregarPainelConfig: () => app.carregarPainelConfig(),
        carregarUnidades: (slug) => app.carregarUnidades(slug),
        atualizarDados: () => app.atualizarDados(),
        renderTudo: () => app.renderTudo(),
        log: (area, msg, tipo) => app.addLog(area, msg, tipo),
      },
    }),
    escolherMonitor: (id) => escolherMonitor(id),
    atualizarDados: () => app.atualizarDados(),
    reaplicarTimer: () => app.reaplicarTimerAtualizacao(),
    renderOverlay: () => app.renderOverlay(),
    renderDiag: () => app.renderDiag(),
    renderTudo: () => app.renderTudo(),
  },
});

const senhaLida = app.lerSenhaArmazenada(passLegado, textoLido, lido).catch((e) => {
  console.error('Falha ao ler a senha:', e);
});

// 5. Start-up once the document is ready and the password has been read.
const documentoPronto = new Promise((pronto) => {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', () => pronto(), { once: true });
  else pronto();
});
// After a recovery reload by the shell, the call statuses come back first.
const estadosRetomados = app.retomarEstadosDeChamada();
if (presetAplicado) app.addLog('CONFIG', LOG_PRESET, 'info');
Promise.all([documentoPronto, senhaLida, estadosRetomados])
  .then(() => {
    iniciarRelato({ estado: app.state, tamanhoFila: () => app._filaAtual().length });
    return app.init();
  })
  .catch((e) => console.error('Falha na inicialização:', e));

// 6. The controller on the global scope.
globalThis.PAINEL = app;

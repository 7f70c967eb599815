// Entry point of the panel document. At load, in this order: the environment
// and the endpoint addresses, the debugging hook, the constants, the
// controller with its state and settings record (its routes are put
// together in app/painel.js), start-up registered for
// when the document is ready and the password has been read (and, after a
// recovery reload by the shell, the call statuses taken back), and the
// controller on the global scope.
import { montarPainel } from './app/painel.js';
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
import { guardarPresetSeVazio, LOG_PRESET } from './app/preset.js';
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

// 4. The controller, its state record and the settings record, with the
//    page's own sound, voice, displays and title.
const textoLido = armazenamento.ler(CHAVE_CONFIG);
const { config, passLegado } = lerConfigArmazenada(textoLido);
const lido = { ...config };
const app = montarPainel({
  estado: criarEstado({ config, painel: novoPainelDefault(), ambiente, agoraTs: Date.now() }),
  enderecos,
  preset,
  plataforma: {
    tocarChime: () => tocarChime(document.getElementById('beep')),
    falar,
    pararFala,
    escolherMonitor,
    temShell,
    definirTitulo: (titulo) => { document.title = titulo; },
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
    iniciarRelato({ estado: app.state, tamanhoFila: () => app.listaOrdenada().length });
    return app.init();
  })
  .catch((e) => console.error('Falha na inicialização:', e));

// 6. The controller on the global scope.
globalThis.PAINEL = app;

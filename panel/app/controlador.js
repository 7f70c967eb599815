// The panel controller. One object, `App`, with one state record; its methods
// live in the files of this folder, one file per concern, and are composed here.
import { metodosInicio } from './inicio.js';
import { metodosConfiguracao } from './configuracao.js';
import { metodosAmbiente } from './ambiente.js';
import { metodosHttpPost } from './http-post.js';
import { metodosLog } from './log.js';
import { metodosSincronizacao } from './sincronizacao.js';
import { metodosFila } from './fila.js';
import { metodosRegioes } from './regioes.js';
import { metodosLayout } from './layout.js';
import { metodosOverlay } from './overlay.js';
import { metodosDiagnostico } from './diagnostico.js';
import { metodosChamadas } from './chamadas.js';
import { metodosVoz } from './voz.js';
import { metodosVideo } from './video.js';
import { metodosRecuperacao } from './recuperacao.js';
import { criarAjudantes } from './ajudantes.js';

export class App {
  /**
   * @param {{state: object}} opcoes the initial state record
   */
  constructor({ state }) {
    this.state = state;
    Object.assign(this, criarAjudantes(state));
  }
}

Object.assign(
  App.prototype,
  metodosInicio,
  metodosConfiguracao,
  metodosAmbiente,
  metodosHttpPost,
  metodosLog,
  metodosSincronizacao,
  metodosFila,
  metodosRegioes,
  metodosLayout,
  metodosOverlay,
  metodosDiagnostico,
  metodosChamadas,
  metodosVoz,
  metodosVideo,
  metodosRecuperacao,
);

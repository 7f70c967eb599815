// Methods of App: see app/controlador.js for how they are composed.
// Calls: façades over the announcer (app/anunciador.js), which main.js wires
// in as `this.anunciador`, and the destination rule it uses.
import { DESTINO_POR_CONSELHO, obterDestino } from '../lib/destino.js';

export const metodosChamadas = {
  DESTINO_POR_CONSELHO,

  /**
   * The destination room of an attendance (never empty, never a unit's name).
   * @param {object} p attendance record
   */
  obterDestino(p) {
    return obterDestino(p);
  },

  /** Queues the calls of a refresh's answer. @param {object[]} novosDados attendance records */
  detectarNovasChamadas(novosDados) {
    this.anunciador.detectar(novosDados);
  },

  /** Announcement timer tick: the next call becomes current, when idle. */
  processarFilaAudio() {
    this.anunciador.processarFila();
  },

  /** Posts the history of the last calls for the panel's unit; the answer is not read. */
  salvarHistoricoVisual() {
    return this.anunciador.salvarHistorico();
  },
};

// The state changes of the routes, named by what they touch on the screen.
// Each writes the members of the state record it is given and marks, for the
// one render pass, the parts of the screen that show them: a route never
// marks the screen by hand, and a reader sees at each change what it redraws.
import { PARTES_DOS_DADOS } from './tela.js';

/**
 * @typedef {(campos?: object) => void} Mudanca writes `campos` into the state record and marks its parts
 */

/**
 * @param {{estado: object, tela: {marcar: (...partes: import('./tela.js').Parte[]) => void, marcarTudo: () => void}}} deps
 *   the state record and the render pass
 */
export function criarMudancas({ estado: s, tela }) {
  /** @param {...import('./tela.js').Parte} partes @returns {Mudanca} */
  const mudanca = (...partes) => (campos = {}) => {
    Object.assign(s, campos);
    tela.marcar(...partes);
  };
  return {
    /** The settings overlay: open, its tab, the blocking message, a login under way, the lists and their loading. */
    overlay: mudanca('overlay'),
    /** The template tried behind the open overlay: the layout, and the overlay's hint. */
    previa: mudanca('layout', 'overlay'),
    /** The diagnosis box: the environment, an API test, the sound's health. */
    diagnostico: mudanca('diag'),
    /** The log's list and badge. */
    logs: mudanca('logs'),
    /** The sync indicator (a refresh under way). */
    sync: mudanca('sync'),
    /** A refresh's outcome: the empty call's message, the queue, the counters, the sync indicator, the diagnosis. */
    dados: mudanca(...PARTES_DOS_DADOS),
    /** The current call (a new one, speaking or not). */
    chamada: mudanca('chamada'),
    /** The call history. */
    historico: mudanca('historico'),
    /** The clock's box: the tick's time. */
    relogio: mudanca('relogio'),
    /** The full-screen call overlay: shown with an announcement's texts, or hidden. */
    anuncio: mudanca('anuncio'),
    /** Everything on the screen: a login's end, a panel chosen, a save, a logout, a configuration reload. */
    tudo: (campos = {}) => {
      Object.assign(s, campos);
      tela.marcarTudo();
    },
  };
}

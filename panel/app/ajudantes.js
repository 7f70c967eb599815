// The display and phrase helpers the controller offers by name (to the tests,
// to a server style's author checking a text, to a person at the console).
// Each is the one implementation in lib/; the two that need the time read
// the clock's last tick, as the regions do.
import {
  tempoEspera, relativeTime, statusCurto, ehGestante, classeRisco, classeTag,
} from '../lib/formatos.js';
import { aplicarTemplateVoz, frasarComparecimento } from '../lib/voz.js';
import { templateValido } from '../lib/grid.js';

/**
 * @param {{agoraTs: number}} estado the controller's state record
 */
export function criarAjudantes(estado) {
  return {
    statusCurto,
    ehGestante,
    classeRisco,
    classeTag,
    aplicarTemplateVoz,
    frasarComparecimento,
    templateValido,
    /** The wait text of an attendance, as of the clock's last tick. @param {object} p */
    tempoEspera: (p) => tempoEspera(p, estado.agoraTs),
    /** The age of a call, as of the clock's last tick. @param {number} ts */
    relativeTime: (ts) => relativeTime(ts, estado.agoraTs),
  };
}

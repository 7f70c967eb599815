// The in-memory log shown in the overlay's logs tab, and its badge.
import { novaEntrada, inserirEntrada, linhaConsola } from '../lib/log.js';
import { $, mostrar, escreverTexto } from '../vista/dom.js';

/** The logs tab is on screen. @param {object} s the state record */
export const abaLogsVisivel = (s) => s.showConfig === true && s.activeTab === 'logs';

/** One line of the list: time, area and message, as text. */
function linhaLog(e) {
  const linha = document.createElement('div');
  linha.className = `log-line log-${e.tipo}`;
  const parte = (classe, texto) => {
    const s = document.createElement('span');
    s.className = classe;
    s.textContent = texto;
    return s;
  };
  linha.append(parte('log-time', e.time), parte('log-tag', `[${e.area}]`), parte('log-msg', e.msg));
  return linha;
}

/**
 * @param {{estado: object, mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>}} deps the state record, and the state
 *   changes (each marks what it redraws)
 */
export function criarLog({ estado: s, mudar }) {
  // The list is rebuilt only while its tab is shown, and only when it changed since.
  let versao = 0;
  let desenhada = -1;

  /**
   * Adds an entry (kind `info` when not given) and mirrors it to the
   * console. `msgConsola` replaces the message on the console only: the
   * list in memory keeps the full message.
   * @param {string} area @param {string} msg @param {string} [tipo] @param {string} [msgConsola]
   */
  function addLog(area, msg, tipo, msgConsola) {
    const entrada = novaEntrada(area, msg, tipo, new Date());
    inserirEntrada(s.logs, entrada);
    console.log(linhaConsola(entrada, msgConsola));
    versao++;
    mudar.logs();
  }

  function limparLogs() {
    s.logs.length = 0;
    versao++;
    mudar.logs();
  }

  /** The badge, and #logs-container while its tab is shown; area and message go in as text. */
  function renderLogs() {
    const logs = s.logs;
    const badge = $('badge-logs');
    escreverTexto(badge, String(logs.length));
    mostrar(badge, logs.length > 0);
    const caixa = $('logs-container');
    if (!caixa || !abaLogsVisivel(s) || desenhada === versao) return;
    desenhada = versao;
    if (logs.length === 0) {
      const vazio = document.createElement('div');
      vazio.className = 'logs-vazio';
      vazio.textContent = 'Nenhum log ainda. Eventos aparecerão aqui.';
      caixa.replaceChildren(vazio);
      return;
    }
    const frag = document.createDocumentFragment();
    for (const e of logs) frag.append(linhaLog(e));
    caixa.replaceChildren(frag);
  }

  return { addLog, limparLogs, renderLogs };
}

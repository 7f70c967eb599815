// Methods of App: see app/controlador.js for how they are composed.
// The in-memory log shown in the overlay's logs tab.
import { novaEntrada, inserirEntrada, linhaConsola } from '../lib/log.js';

export const metodosLog = {
  /**
   * Adds an entry (kind `info` when not given), mirrors it to the console and
   * re-renders the list. `msgConsola` replaces the message on the console
   * only: the list in memory keeps the full message.
   * @param {string} area @param {string} msg @param {string} [tipo] @param {string} [msgConsola]
   */
  addLog(area, msg, tipo, msgConsola) {
    const entrada = novaEntrada(area, msg, tipo, new Date());
    inserirEntrada(this.state.logs, entrada);
    console.log(linhaConsola(entrada, msgConsola));
    this.renderLogs();
  },

  limparLogs() {
    this.state.logs.length = 0;
    this.renderLogs();
  },

  /** Rebuilds #logs-container and the badge; area and message go in as text. */
  renderLogs() {
    const caixa = document.getElementById('logs-container');
    const badge = document.getElementById('badge-logs');
    const logs = this.state.logs;
    if (badge) {
      badge.textContent = String(logs.length);
      badge.style.display = logs.length > 0 ? '' : 'none';
    }
    if (!caixa) return;
    caixa.replaceChildren();
    if (logs.length === 0) {
      const vazio = document.createElement('div');
      vazio.className = 'logs-vazio';
      vazio.textContent = 'Nenhum log ainda. Eventos aparecerão aqui.';
      caixa.append(vazio);
      return;
    }
    const frag = document.createDocumentFragment();
    for (const e of logs) {
      const linha = document.createElement('div');
      linha.className = `log-line log-${e.tipo}`;
      const parte = (classe, texto) => {
        const s = document.createElement('span');
        s.className = classe;
        s.textContent = texto;
        return s;
      };
      linha.append(parte('log-time', e.time), parte('log-tag', `[${e.area}]`), parte('log-msg', e.msg));
      frag.append(linha);
    }
    caixa.append(frag);
  },
};

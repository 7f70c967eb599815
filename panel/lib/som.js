// Whether the panel's announcements can be heard. An outage begins with the
// first announcement whose chime or voice could not play (no audio output, a
// failed voice) and ends with the first one that played whole; the log hears
// of each change once, never once per call. The calls go on on the screen.

/**
 * @param {{estado: {somIndisponivel: boolean}, log: (area: string, msg: string, tipo: string) => void, aoMudar: () => void}} deps
 *   the state record, the panel's log, and what to redraw when the state changes
 */
export function criarSaudeSom({ estado, log, aoMudar }) {
  return {
    /**
     * The outcome of one announcement's sound.
     * @param {boolean} ok
     * @param {string} [motivo] why it could not play
     */
    resultado(ok, motivo = '') {
      if (ok === !estado.somIndisponivel) return;
      estado.somIndisponivel = !ok;
      if (ok) log('SOM', '🔊 Saída de som de volta: os anúncios voltaram a tocar', 'success');
      else log('SOM', `🔇 Sem saída de som (${motivo}): as chamadas seguem só na tela`, 'error');
      aoMudar();
    },
  };
}

// Methods of App: see app/controlador.js for how they are composed.
// The announcement of a call: façades over the announcer (app/anunciador.js),
// and the voice rules the announcer speaks by.
import { acharRegraVoz, regrasValidas, regrasVencidas } from '../lib/voz.js';
import { pedidoLerDadosPainel } from '../lib/acoes.js';
import { comoTexto, verdadeiro } from '../lib/texto.js';
import { mostrarChamadaFullscreen, ocultarChamadaFullscreen } from '../vista/chamada-fullscreen.js';

export const metodosVoz = {
  /**
   * Starts the announcement of a call and returns at once. Second form:
   * `executarVoz(nome, destino)`.
   * @param {object|string} item call item, or the patient's name
   * @param {string} [destino] destination, in the second form
   */
  executarVoz(item, destino) {
    const chamada = item !== null && typeof item === 'object'
      ? item
      : { nome_paciente: comoTexto(item), destino: comoTexto(destino) };
    this.anunciador.anunciar(chamada);
  },

  /** Fetches the voice rules when none are loaded or the last load is a minute old. */
  async carregarRegrasVozCbo() {
    const s = this.state;
    const slug = comoTexto(s.config?.slug);
    if (!slug) return;
    const agora = Date.now();
    if (!regrasVencidas(s.vozCboRegras, s._vozCboUltimaCarga, agora)) return;
    let r;
    try {
      r = await this.httpPost(this.API_URL_NOVA, pedidoLerDadosPainel(slug, 'VOZ_CBO_REGRAS'));
    } catch {
      return;
    }
    if (r && verdadeiro(r.success) && Array.isArray(r.data)) {
      s.vozCboRegras = regrasValidas(r.data);
      s._vozCboUltimaCarga = agora;
    }
  },

  /**
   * The first voice rule matching a category, among the rules loaded now.
   * @param {string} categoria
   */
  matchRegraVozCbo(categoria) {
    return acharRegraVoz(this.state.vozCboRegras, categoria);
  },

  /** Fills the call overlay (as text) and shows it. */
  mostrarFullscreenChamada(ctx) {
    mostrarChamadaFullscreen(document, ctx);
  },

  ocultarFullscreenChamada() {
    ocultarChamadaFullscreen(document);
  },
};

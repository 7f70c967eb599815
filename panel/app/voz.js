// The voice rules the announcer speaks by, loaded from the cloud at most once
// a minute, and the announcement of a call started by name.
import { acharRegraVoz, regrasValidas, regrasVencidas } from '../lib/voz.js';
import { pedidoLerDadosPainel } from '../lib/acoes.js';
import { comoTexto, verdadeiro } from '../lib/texto.js';

/**
 * @param {{estado: object, pedir: (url: string, corpo: object) => Promise<unknown>, enderecos: {nova: () => string},
 *   anunciar: (chamada: object) => void}} deps the state record, the network, and the announcer's start
 */
export function criarVoz({ estado: s, pedir, enderecos, anunciar }) {
  /**
   * Starts the announcement of a call and returns at once. Second form:
   * `executarVoz(nome, destino)`.
   * @param {object|string} item call item, or the patient's name
   * @param {string} [destino] destination, in the second form
   */
  function executarVoz(item, destino) {
    const chamada = item !== null && typeof item === 'object'
      ? item
      : { nome_paciente: comoTexto(item), destino: comoTexto(destino) };
    anunciar(chamada);
  }

  /** Fetches the voice rules when none are loaded or the last load is a minute old. */
  async function carregarRegrasVozCbo() {
    const slug = comoTexto(s.config?.slug);
    if (!slug) return;
    const agora = Date.now();
    if (!regrasVencidas(s.vozCboRegras, s._vozCboUltimaCarga, agora)) return;
    let r;
    try {
      r = await pedir(enderecos.nova(), pedidoLerDadosPainel(slug, 'VOZ_CBO_REGRAS'));
    } catch {
      return;
    }
    if (r && verdadeiro(r.success) && Array.isArray(r.data)) {
      s.vozCboRegras = regrasValidas(r.data);
      s._vozCboUltimaCarga = agora;
    }
  }

  /**
   * The first voice rule matching a category, among the rules loaded now.
   * @param {string} categoria
   */
  function matchRegraVozCbo(categoria) {
    return acharRegraVoz(s.vozCboRegras, categoria);
  }

  return { executarVoz, carregarRegrasVozCbo, matchRegraVozCbo };
}

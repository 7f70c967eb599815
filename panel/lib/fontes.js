// The cloud's data sources, in the order the panel asks them: the current
// endpoint's own action, the synchronised tables on the same endpoint, then
// the legacy endpoint; and the walk through them, one after the other.
// No DOM access: the requests are handed in.
import { pedidoLerDadosPainel, pedidoDadosSincronizados, pedidoLerDadosLegado } from './acoes.js';

/**
 * @typedef {{endpoint: 'nova'|'legada', corpo: object}} Fonte
 *   which of the two endpoints is asked, and the request's body
 */

/**
 * @param {string} slug the tenant
 * @param {'ATENDIMENTOS'|'UNIDADES'} tipo what is read
 * @returns {Fonte[]}
 */
export function fontesEmOrdem(slug, tipo) {
  return [
    { endpoint: 'nova', corpo: pedidoLerDadosPainel(slug, tipo) },
    { endpoint: 'nova', corpo: pedidoDadosSincronizados(slug) },
    { endpoint: 'legada', corpo: pedidoLerDadosLegado(slug, tipo) },
  ];
}

/** The next source is asked only while the last one gave nothing usable. @param {unknown[]} lidos */
export const seNadaUtil = (lidos) => !lidos.at(-1);

/**
 * Asks the sources in order, reading each answer, while `seguir` says the
 * readings so far call for the next source.
 * @template T
 * @param {Fonte[]} fontes
 * @param {object} passos
 * @param {(fonte: Fonte) => Promise<unknown>} passos.pedir
 * @param {(resposta: unknown, indice: number) => T} passos.ler the reading of the source at `indice`
 * @param {(lidos: T[]) => boolean} [passos.seguir] the "next source on failure" rule by default
 * @returns {Promise<T[]>} one reading per source asked
 */
export async function percorrerFontes(fontes, { pedir, ler, seguir = seNadaUtil }) {
  const lidos = [];
  for (const fonte of fontes) {
    if (lidos.length > 0 && !seguir(lidos)) break;
    lidos.push(ler(await pedir(fonte), lidos.length));
  }
  return lidos;
}

// The video transmission's addresses and sound commands. Pure; no DOM access.
import { comoTexto } from './texto.js';

export const HOST_EMBED_YOUTUBE = 'www.youtube.com';
export const HOST_LINK_CURTO_YOUTUBE = 'youtu.be';

// The first place where "v=", the short-link host and "/", or "embed/" is
// followed by an 11-character id.
const ID_YOUTUBE = /(?:v=|youtu\.be\/|embed\/)([A-Za-z0-9_-]{11})/;

/**
 * The YouTube video id inside an address; the whole address when it holds
 * none of the markers (a channel or live page).
 * @param {unknown} videoUrl
 */
export function idYoutube(videoUrl) {
  const url = comoTexto(videoUrl);
  const m = ID_YOUTUBE.exec(url);
  return m ? m[1] : url;
}

/** True for a non-zero panel flag (1, "1", true); false for 0, absent, junk. */
export function ligado(v) {
  const n = Number(v);
  return v !== null && v !== undefined && v !== '' && !Number.isNaN(n) && n !== 0;
}

/**
 * The embed address of the panel's YouTube transmission.
 * @param {{video_url?: unknown, som_transmissao?: unknown}} painel
 * @param {boolean} [emChamada] a call is being announced: start muted whatever the sound setting
 */
export function urlEmbedYoutube(painel, emChamada = false) {
  const id = idYoutube(painel?.video_url);
  const mute = ligado(painel?.som_transmissao) && !emChamada ? 0 : 1;
  return `https://${HOST_EMBED_YOUTUBE}/embed/${id}?autoplay=1&mute=${mute}&loop=1&playlist=${id}`
    + '&controls=0&showinfo=0&modestbranding=1&enablejsapi=1';
}

/**
 * The address when it may become a frame's or video's source: http or https
 * only, so a javascript: or data: address never runs in the panel. It is
 * checked as the browser will parse it and kept as written.
 * @param {unknown} endereco
 * @param {string} base the document's address, for relative addresses
 * @returns {string|null} the address, or null
 */
export function enderecoReproduzivel(endereco, base) {
  const texto = comoTexto(endereco);
  if (texto.trim() === '') return null;
  let url;
  try {
    url = new URL(texto, base);
  } catch {
    return null;
  }
  return url.protocol === 'http:' || url.protocol === 'https:' ? texto : null;
}

/**
 * The player's sound command, as the YouTube frame reads it.
 * @param {boolean} mutar
 */
export function comandoSom(mutar) {
  return JSON.stringify({ event: 'command', func: mutar ? 'mute' : 'unMute', args: [] });
}

/**
 * What identifies the transmission a configuration asks for: its address,
 * kind, sound setting and visibility. A reload whose key is unchanged keeps
 * the playing element, so the video does not start over; null when nothing
 * is shown.
 * @param {{mostrar_video?: unknown, video_url?: unknown, video_tipo?: unknown, som_transmissao?: unknown}|null|undefined} painel
 * @returns {string|null}
 */
export function chaveTransmissao(painel) {
  const url = comoTexto(painel?.video_url);
  if (!ligado(painel?.mostrar_video) || url === '') return null;
  return JSON.stringify([url, comoTexto(painel?.video_tipo), ligado(painel?.som_transmissao)]);
}

/**
 * Whether the transmission must be built again: the configuration asks for
 * another one than the element in place shows (or there is none in place).
 * @param {string|null} chaveEmVigor the key of the element in place; null when none
 * @param {object|null|undefined} painel the configuration now in force
 */
export function precisaReconstruir(chaveEmVigor, painel) {
  const nova = chaveTransmissao(painel);
  return nova === null || nova !== chaveEmVigor;
}

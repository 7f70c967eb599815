// The full-screen call overlay (`#chamada-fullscreen`): filled as text and
// shown while a call is announced.
import { textoTela } from '../lib/texto.js';

/**
 * Fills the overlay with the announcement's texts and shows it.
 * @param {Document} doc
 * @param {import('../lib/voz.js').ContextoVoz} ctx
 */
export function mostrarChamadaFullscreen(doc, ctx) {
  const el = (id) => doc.getElementById(id);
  if (el('cf-nome')) el('cf-nome').textContent = textoTela(ctx?.nome);
  if (el('cf-destino')) el('cf-destino').textContent = textoTela(ctx?.destino);
  const prof = textoTela(ctx?.profissional);
  if (el('cf-prof')) el('cf-prof').textContent = prof ? `Profissional: ${prof}` : '';
  const overlay = el('chamada-fullscreen');
  if (!overlay) return;
  overlay.classList.add('ativo');
  overlay.setAttribute('aria-hidden', 'false');
}

/** Hides the overlay; its texts stay until the next announcement. @param {Document} doc */
export function ocultarChamadaFullscreen(doc) {
  const overlay = doc.getElementById('chamada-fullscreen');
  if (!overlay) return;
  overlay.classList.remove('ativo');
  overlay.setAttribute('aria-hidden', 'true');
}

// Tells the shell how the panel is (panel/lib/resumo-painel.js), for
// `quorvo --status`: checked every few seconds, sent only when it changed.
import { resumoDoPainel } from '../lib/resumo-painel.js';
import { avisarShell, temShell } from '../plataforma/ponte.js';

export const PERIODO_RELATO_MS = 5000;

/**
 * @param {{estado: object, tamanhoFila: () => number}} deps
 * @returns {() => void} one check (also run at once)
 */
export function iniciarRelato({ estado, tamanhoFila }) {
  if (!temShell()) return () => {};
  let ultimo = '';
  const relatar = () => {
    const resumo = resumoDoPainel(estado, tamanhoFila());
    const texto = JSON.stringify(resumo);
    if (texto === ultimo) return;
    ultimo = texto;
    avisarShell('painel.estado', resumo);
  };
  relatar();
  setInterval(() => {
    try {
      relatar();
    } catch (e) {
      console.error('Falha no relato ao shell:', e);
    }
  }, PERIODO_RELATO_MS);
  return relatar;
}

// The displays the shell can place the main window on. In a plain browser, or
// when the shell cannot tell, the list is empty and the panel offers "Padrão".
import { temShell, pedirAoShell } from './ponte.js';

/**
 * @typedef {{id: string, name: string}} Monitor
 */

/**
 * Keeps the entries that name a display; drops the rest.
 * @param {unknown} valor what the shell answered
 * @returns {Monitor[]}
 */
export function normalizarMonitores(valor) {
  if (!Array.isArray(valor)) return [];
  const vistos = new Set();
  const lista = [];
  for (const m of valor) {
    if (!m || typeof m !== 'object') continue;
    const id = m.id === null || m.id === undefined ? '' : String(m.id);
    const name = m.name === null || m.name === undefined ? '' : String(m.name);
    if (!id && !name) continue;
    const chave = id || name;
    if (vistos.has(chave)) continue;
    vistos.add(chave);
    lista.push({ id: chave, name: name || chave });
  }
  return lista;
}

/**
 * Asks the shell for its displays; never fails.
 * @returns {Promise<Monitor[]>}
 */
export async function listarMonitores() {
  if (!temShell()) return [];
  try {
    return normalizarMonitores(await pedirAoShell('monitores.listar'));
  } catch {
    return [];
  }
}

/**
 * Tells the shell which display the main window opens on at the next start;
 * none ("Padrão") removes the stored choice, so the primary display is used.
 * Never fails.
 * @param {string|null} id
 * @returns {Promise<boolean>} whether the shell took it
 */
export async function escolherMonitor(id) {
  if (!temShell()) return false;
  try {
    // The empty text is how the shell's command says "no choice".
    await pedirAoShell('monitores.escolher', { id: id ?? '' });
    return true;
  } catch {
    return false;
  }
}

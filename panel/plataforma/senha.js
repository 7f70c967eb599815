// The operator's password in the shell's protected store. Outside the shell
// (a plain browser) every command fails: the password then lives only in the
// settings record in memory, for this run. A shell that never answers cannot
// hold the panel's start-up: every request to it has a time limit.
import { pedirAoShell, temShell } from './ponte.js';

/**
 * The stored password, or null when none is stored or the command failed.
 * @returns {Promise<string|null>}
 */
export async function lerSenha() {
  if (!temShell()) return null;
  try {
    const v = await pedirAoShell('senha.ler');
    return typeof v === 'string' && v !== '' ? v : null;
  } catch {
    return null;
  }
}

/**
 * Stores the password, replacing any stored one.
 * @param {string} senha
 * @returns {Promise<boolean>} whether the store succeeded
 */
export async function gravarSenha(senha) {
  if (!temShell()) return false;
  try {
    await pedirAoShell('senha.gravar', { senha });
    return true;
  } catch {
    return false;
  }
}

/** @returns {Promise<boolean>} whether the delete succeeded */
export async function apagarSenha() {
  if (!temShell()) return false;
  try {
    await pedirAoShell('senha.apagar');
    return true;
  } catch {
    return false;
  }
}

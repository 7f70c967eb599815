// The operator's password in the shell's protected store. Outside the shell
// (a plain browser) every command fails: the password then lives only in the
// settings record in memory, for this run.
import { pedirAoShell, temShell } from './ponte.js';

// A shell that never answers must not hold the panel's start-up forever.
const LIMITE_MS = 10000;

function comLimite(promessa) {
  let alarme;
  const limite = new Promise((_, falhar) => {
    alarme = setTimeout(() => falhar(new Error('o shell não respondeu')), LIMITE_MS);
  });
  return Promise.race([promessa, limite]).finally(() => clearTimeout(alarme));
}

/**
 * The stored password, or null when none is stored or the command failed.
 * @returns {Promise<string|null>}
 */
export async function lerSenha() {
  if (!temShell()) return null;
  try {
    const v = await comLimite(pedirAoShell('senha.ler'));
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
    await comLimite(pedirAoShell('senha.gravar', { senha }));
    return true;
  } catch {
    return false;
  }
}

/** @returns {Promise<boolean>} whether the delete succeeded */
export async function apagarSenha() {
  if (!temShell()) return false;
  try {
    await comLimite(pedirAoShell('senha.apagar'));
    return true;
  } catch {
    return false;
  }
}

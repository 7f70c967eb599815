// The web engine's local key-value storage, with failures (storage disabled,
// quota exceeded) turned into return values instead of exceptions.

function loja() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** @param {string} chave @returns {string|null} */
export function ler(chave) {
  try {
    return loja()?.getItem(chave) ?? null;
  } catch {
    return null;
  }
}

/** @param {string} chave @param {string} valor @returns {boolean} whether it was stored */
export function gravar(chave, valor) {
  try {
    const l = loja();
    if (!l) return false;
    l.setItem(chave, valor);
    return true;
  } catch (e) {
    console.error('Falha ao gravar no armazenamento local:', chave, e);
    return false;
  }
}

/** @param {string} chave @returns {boolean} */
export function remover(chave) {
  try {
    const l = loja();
    if (!l) return false;
    l.removeItem(chave);
    return true;
  } catch (e) {
    console.error('Falha ao remover do armazenamento local:', chave, e);
    return false;
  }
}

/** A reader for the pure modules that take a storage parameter. */
export const leitor = { getItem: ler };

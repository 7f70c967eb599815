// Address parameters of the panel document that choose the start mode.

/**
 * Tenant from `cliente`, else `slug`; panel from `painel`, else `p`.
 * Empty values count as absent; an unreadable address gives none for both.
 * @param {string} endereco
 * @returns {{cliente: string|null, painel: string|null}}
 */
export function lerParametros(endereco) {
  let q;
  try {
    q = new URL(endereco).searchParams;
  } catch {
    return { cliente: null, painel: null };
  }
  const primeiro = (...nomes) => {
    for (const n of nomes) {
      const v = q.get(n);
      if (v) return v;
    }
    return null;
  };
  return { cliente: primeiro('cliente', 'slug'), painel: primeiro('painel', 'p') };
}

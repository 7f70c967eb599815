// The requests the panel sends to the cloud service: endpoint and body of each.
// Bodies list `acao` first and the members in the order the service documents;
// a member whose value is undefined is left out of the JSON text.

export const CAMINHO_API_NOVA = '/sincronizar/api.php';
export const CAMINHO_API_LEGADA = '/sincronizar/sincronizar.php';

/** @param {string} base */
export function enderecosApi(base) {
  return { API_URL_NOVA: base + CAMINHO_API_NOVA, API_URL_LEGADA: base + CAMINHO_API_LEGADA };
}

export const pedidoLoginPainel = (user, pass) => ({ acao: 'LOGIN_PAINEL', user, pass });
export const pedidoLoginLegado = (user, pass) => ({ acao: 'login_painel', user, pass });
export const pedidoLerDadosPainel = (slug, tipo) => ({ acao: 'LER_DADOS_PAINEL', slug, tipo });
export const pedidoDadosSincronizados = (slug) => ({ acao: 'OBTER_DADOS_TABELA_SINCRONIZADOS', slug });
export const pedidoLerDadosLegado = (slug, tipo) => ({ acao: 'ler_dados_painel', slug, tipo });
export const pedidoListarPaineis = (slug, usuario, senha) => ({ acao: 'LISTAR_PAINEIS', slug, usuario, senha });
export const pedidoPainelConfig = (slug, urlSlug) => ({ acao: 'OBTER_PAINEL_CONFIG', slug, url_slug: urlSlug });
export const pedidoSincronizar = (auth, tipoDado, dados) => ({
  acao: 'sincronizar',
  auth: { slug: auth.slug, user: auth.user, pass: auth.pass },
  tipo_dado: tipoDado,
  dados,
});

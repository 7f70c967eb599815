// The panel configuration's defaults, the refresh-interval rule and the
// settings record in memory and in storage. No DOM access.

/**
 * @typedef {object} ConfigPainel the settings record
 * @property {string|null} slug tenant slug
 * @property {string|null} monitorId
 * @property {string|null} unidadeNome
 * @property {string|null} user
 * @property {string|null} pass kept in memory and in the shell's protected store only
 * @property {string|null} painelUrlSlug
 * @property {string|null} [templateOverride] absent from records never saved with it
 */

export const INTERVALO_MIN_MS = 500;
export const INTERVALO_MAX_MS = 60000;
export const INTERVALO_PADRAO_MS = 2000;

/** The 21 members of the panel configuration and their defaults. */
export const PAINEL_DEFAULT = Object.freeze({
  nome: 'Quorvo',
  layout: 'HORIZONTAL',
  mostrar_fila: 1,
  mostrar_historico: 1,
  mostrar_video: 0,
  video_url: null,
  video_tipo: 'YOUTUBE',
  som_transmissao: 0,
  cor_primaria: '#0d47a1',
  cor_secundaria: '#ffca28',
  cor_destaque: '#10b981',
  cor_fundo: '#eceff1',
  cor_texto: '#212121',
  logo_url: null,
  texto_rodape: null,
  voz_chamada: 'pt-BR',
  tamanho_fonte: 'medium',
  intervalo_atualizacao_ms: INTERVALO_PADRAO_MS,
  unidade_saude: null,
  url_slug: null,
  css_custom: null,
});

/** A fresh, mutable copy of the defaults. */
export function novoPainelDefault() {
  return { ...PAINEL_DEFAULT };
}

/**
 * Refresh period from any value: the leading decimal integer of its text,
 * 2000 when there is none or it is 0, held within 500..60000.
 * @param {unknown} v
 * @returns {number}
 */
export function clampInterval(v) {
  const m = /^\s*([+-]?\d+)/.exec(String(v));
  let n = m ? parseInt(m[1], 10) : NaN;
  if (!Number.isFinite(n) || n === 0) n = INTERVALO_PADRAO_MS;
  return Math.min(INTERVALO_MAX_MS, Math.max(INTERVALO_MIN_MS, n));
}

/**
 * The number a flag of the configuration denotes: numbers stay, numeric texts
 * give their number, true gives 1; anything else (missing, null, empty text,
 * false, a text that is no number) gives 0.
 * @param {unknown} v
 * @returns {number}
 */
export function numeroDe(v) {
  if (typeof v === 'number') return Number.isNaN(v) ? 0 : v;
  if (v === true) return 1;
  if (typeof v === 'string' && v.trim() !== '') {
    const n = Number(v);
    return Number.isNaN(n) ? 0 : n;
  }
  return 0;
}

const FLAGS = ['mostrar_fila', 'mostrar_historico', 'mostrar_video', 'som_transmissao'];

/**
 * The configuration in force after a successful load: defaults, then every
 * member of the server's record (nulls and extra members included), then the
 * flag and interval conversions.
 * @param {object} doServidor
 */
export function mesclarPainel(doServidor) {
  const painel = { ...PAINEL_DEFAULT, ...doServidor };
  for (const f of FLAGS) painel[f] = numeroDe(doServidor[f]);
  painel.intervalo_atualizacao_ms = clampInterval(doServidor.intervalo_atualizacao_ms);
  return painel;
}

/**
 * Document title for a configuration: "{nome} · {unidade|Painel}".
 * An empty name falls back to the default name.
 * @param {object} painel
 */
export function tituloDocumento(painel) {
  const nome = painel.nome === null || painel.nome === undefined || painel.nome === '' ? PAINEL_DEFAULT.nome : String(painel.nome);
  const unidade = painel.unidade_saude === null || painel.unidade_saude === undefined || painel.unidade_saude === ''
    ? 'Painel'
    : String(painel.unidade_saude);
  return `${nome} · ${unidade}`;
}

/** @returns {ConfigPainel} */
export function configVazia() {
  return { slug: null, monitorId: null, unidadeNome: null, user: null, pass: null, painelUrlSlug: null };
}

const MEMBROS_ARMAZENADOS = ['slug', 'monitorId', 'unidadeNome', 'user', 'painelUrlSlug'];

/**
 * Reads the text stored under the settings key.
 * @param {string|null} texto
 * @returns {{config: ConfigPainel, passLegado: string|null}} the record (pass none),
 *   and a non-empty password found in the stored text (older records kept it there)
 */
export function lerConfigArmazenada(texto) {
  let obj = null;
  if (typeof texto === 'string') {
    try {
      obj = JSON.parse(texto);
    } catch {
      obj = null;
    }
  }
  if (!obj || typeof obj !== 'object' || Array.isArray(obj)) return { config: configVazia(), passLegado: null };
  const config = { ...obj };
  for (const m of ['slug', 'monitorId', 'unidadeNome', 'user', 'painelUrlSlug']) {
    if (config[m] === undefined) config[m] = null;
  }
  const passLegado = typeof obj.pass === 'string' && obj.pass !== '' ? obj.pass : null;
  config.pass = null;
  return { config, passLegado };
}

/**
 * The stored form: slug, monitorId, unidadeNome, user, painelUrlSlug and, when
 * present, templateOverride, in this order; none as null; never the password.
 * @param {ConfigPainel} config
 * @returns {string}
 */
export function formaArmazenada(config) {
  const saida = {};
  for (const m of MEMBROS_ARMAZENADOS) saida[m] = config[m] ?? null;
  if (Object.prototype.hasOwnProperty.call(config, 'templateOverride')) saida.templateOverride = config.templateOverride ?? null;
  return JSON.stringify(saida);
}

/** Non-empty text (or any other present value that is not the empty text). */
export function preenchido(v) {
  return v !== null && v !== undefined && v !== '';
}

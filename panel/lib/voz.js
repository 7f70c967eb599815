// The spoken announcement: voice rules per professional category, phrase
// templates and the default phrase. Pure; no DOM access.
import { comoTexto } from './texto.js';

/**
 * A voice rule as the cloud keeps it for the data kind VOZ_CBO_REGRAS.
 * @typedef {{cbo: string, frase: string}} RegraVoz
 */

/**
 * What an announcement speaks about; every member is a text, maybe empty.
 * @typedef {{nome: string, destino: string, profissional: string, cbo: string}} ContextoVoz
 */

export const TAXA_FALA = 0.95;
export const IDIOMA_PADRAO = 'pt-BR';
export const INTERVALO_RECARGA_REGRAS_MS = 60000;

/**
 * @param {{nome_paciente?: unknown, destino?: unknown, nome_profissional?: unknown, cbo?: unknown}} item
 * @returns {ContextoVoz}
 */
export function contextoVoz(item) {
  return {
    nome: comoTexto(item?.nome_paciente),
    destino: comoTexto(item?.destino),
    profissional: comoTexto(item?.nome_profissional),
    cbo: comoTexto(item?.cbo),
  };
}

/** Language of the announcement: the panel's `voz_chamada`, else pt-BR. */
export function idiomaFala(painel) {
  return comoTexto(painel?.voz_chamada) || IDIOMA_PADRAO;
}

/**
 * The rules worth keeping from the cloud's list, in its order.
 * @param {unknown[]} lista
 * @returns {RegraVoz[]}
 */
export function regrasValidas(lista) {
  return lista.filter((r) => r !== null && typeof r === 'object' && !Array.isArray(r)
    && comoTexto(r.cbo) !== '' && comoTexto(r.frase) !== '');
}

/**
 * True when the rules should be fetched now: none loaded, or the last
 * successful load started a minute ago or more.
 * @param {RegraVoz[]} regras
 * @param {number} ultimaCarga ms since the epoch
 * @param {number} agora ms since the epoch
 */
export function regrasVencidas(regras, ultimaCarga, agora) {
  return regras.length === 0 || agora - ultimaCarga >= INTERVALO_RECARGA_REGRAS_MS;
}

/**
 * Accents and the cedilla removed, upper case, stripped.
 * @param {unknown} s
 */
export function normalizarCategoria(s) {
  return comoTexto(s).normalize('NFD').replace(/[\u0300-\u036f]/g, '').toUpperCase().trim();
}

const ehPalavra = (c) => c !== undefined && /[A-Za-z0-9_]/.test(c);
const fronteira = (t, i) => ehPalavra(t[i - 1]) !== ehPalavra(t[i]);

/** True when `padrao` occurs in `alvo` with a word boundary on both sides. */
function contemPalavra(alvo, padrao) {
  for (let i = alvo.indexOf(padrao); i !== -1; i = alvo.indexOf(padrao, i + 1)) {
    if (fronteira(alvo, i) && fronteira(alvo, i + padrao.length)) return true;
  }
  return false;
}

/**
 * The voice rule for a category: the first whole-word match, else the first
 * substring match, else null.
 * @param {RegraVoz[]} regras
 * @param {unknown} categoria
 * @returns {RegraVoz|null}
 */
export function acharRegraVoz(regras, categoria) {
  if (!Array.isArray(regras) || regras.length === 0) return null;
  const alvo = normalizarCategoria(categoria);
  if (alvo === '') return null;
  const padroes = regras.map((r) => normalizarCategoria(r?.cbo));
  const passe1 = padroes.findIndex((p) => p !== '' && contemPalavra(alvo, p));
  if (passe1 !== -1) return regras[passe1];
  const passe2 = padroes.findIndex((p) => p !== '' && alvo.includes(p));
  return passe2 !== -1 ? regras[passe2] : null;
}

const MARCADORES = [
  [/\{nome\}/gi, 'nome'],
  [/\{destino\}/gi, 'destino'],
  [/\{profissional\}/gi, 'profissional'],
  [/\{cbo\}/gi, 'cbo'],
];

/**
 * A rule's phrase with the placeholders filled. Values go in literally (split
 * and join: no replacement patterns, so a "$" in a name stays a "$").
 * @param {unknown} template
 * @param {ContextoVoz} ctx
 */
export function aplicarTemplateVoz(template, ctx) {
  let frase = comoTexto(template);
  for (const [marcador, campo] of MARCADORES) frase = frase.split(marcador).join(comoTexto(ctx?.[campo]));
  return frase.replace(/\s+/g, ' ').trim();
}

const INICIOS_FEMININOS = [
  'sala', 'triagem', 'farmácia', 'farmacia', 'recepção', 'recepcao', 'enfermaria', 'unidade', 'odontologia',
];

/**
 * "comparecer à/ao {destino}" with the contraction the room's name asks for.
 * @param {unknown} destino
 */
export function frasarComparecimento(destino) {
  const d = comoTexto(destino).trim();
  if (d === '') return 'comparecer ao atendimento';
  const l = d.toLowerCase();
  return (INICIOS_FEMININOS.some((f) => l.startsWith(f)) ? 'comparecer à ' : 'comparecer ao ') + d;
}

/**
 * Longest part of a phrase one value may take, in characters. The wait for
 * the end of a phrase is bounded (`limiteFalaMs`), so a name of thousands of
 * characters would be cut off before the room is ever spoken.
 */
export const MAX_VALOR_FALADO = 80;

/**
 * A value as spoken: at most `limite` characters, cut after the last whole
 * word that fits when there is one in its second half.
 * @param {unknown} v
 * @param {number} [limite]
 */
export function valorFalado(v, limite = MAX_VALOR_FALADO) {
  const t = comoTexto(v);
  const pontos = Array.from(t);
  if (pontos.length <= limite) return t;
  // A blank just past the limit still ends a whole word.
  let fim = limite;
  while (fim > limite / 2 && !/\s/.test(pontos[fim])) fim--;
  if (fim <= limite / 2) fim = limite;
  return pontos.slice(0, fim).join('').trimEnd();
}

/** Every member of the context bounded for speech. @param {ContextoVoz} ctx @returns {ContextoVoz} */
const contextoFalado = (ctx) => ({
  nome: valorFalado(ctx?.nome),
  destino: valorFalado(ctx?.destino),
  profissional: valorFalado(ctx?.profissional),
  cbo: comoTexto(ctx?.cbo),
});

/**
 * The phrase to speak: the matching rule's template, else the default phrase.
 * Each value's part is bounded, so the room is always reached.
 * @param {ContextoVoz} contexto
 * @param {RegraVoz[]} regras
 */
export function fraseAnuncio(contexto, regras) {
  const ctx = contextoFalado(contexto);
  const regra = acharRegraVoz(regras, ctx.cbo);
  if (regra) return aplicarTemplateVoz(regra.frase, ctx);
  return `Atenção paciente ${ctx.nome}. Por favor, ${frasarComparecimento(ctx.destino)}.`;
}

/**
 * How long to wait for the end of a phrase before ending the announcement
 * anyway: 4 s plus 150 ms per character, at most 30 s.
 * @param {string} frase
 */
export function limiteFalaMs(frase) {
  return Math.min(30000, 4000 + 150 * comoTexto(frase).length);
}

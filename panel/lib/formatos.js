// Display helpers: turn attendance fields into the short texts and style
// classes of the screen. Pure; the current time is passed in. No DOM access.
import { comoTexto, verdadeiro } from './texto.js';
import { classificarStatus } from './status.js';

/** @typedef {import('./atendimentos.js').Atendimento} Atendimento */

const maiusculo = (v) => comoTexto(v).toUpperCase();

// YYYY-MM-DD, optionally followed by T or a space and HH:MM[:SS[.fff]], and an
// optional zone. Without a zone the time is local time; a bare date is local midnight.
const FORMA_ISO = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?(Z|[+-]\d{2}(?::?\d{2})?)?$/i;

/**
 * Reads a start time (`dt_inicio`) into milliseconds since the epoch.
 * @param {unknown} valor
 * @returns {number} NaN when absent or unreadable
 */
export function lerDataHora(valor) {
  const texto = comoTexto(valor).trim();
  if (!texto) return NaN;
  const m = FORMA_ISO.exec(texto);
  if (!m) return Date.parse(texto);
  const [, a, me, d, h = '0', mi = '0', s = '0', frac = '', zona] = m;
  const ano = +a, mes = +me, dia = +d, hora = +h, minuto = +mi, segundo = +s;
  if (mes < 1 || mes > 12 || dia < 1 || dia > 31 || hora > 23 || minuto > 59 || segundo > 59) return NaN;
  const ms = frac ? Math.floor(Number('0.' + frac) * 1000) : 0;
  if (zona) {
    const base = Date.UTC(ano, mes - 1, dia, hora, minuto, segundo, ms);
    if (new Date(base).getUTCDate() !== dia) return NaN;
    if (zona.toUpperCase() === 'Z') return base;
    const sinal = zona[0] === '-' ? -1 : 1;
    const digitos = zona.slice(1).replace(':', '');
    const offset = (Number(digitos.slice(0, 2)) * 60 + Number(digitos.slice(2) || 0)) * 60000;
    return base - sinal * offset;
  }
  const local = new Date(ano, mes - 1, dia, hora, minuto, segundo, ms);
  if (local.getDate() !== dia) return NaN; // 31 February and the like
  return local.getTime();
}

/**
 * How long the patient has waited: "—", "agendado", "agora", "7min", "2h05".
 * @param {Atendimento} p
 * @param {number} agoraTs the current time, milliseconds since the epoch
 */
export function tempoEspera(p, agoraTs) {
  return esperaDesde(lerDataHora(p?.dt_inicio), agoraTs);
}

/**
 * The wait text from an already read start time (NaN: unknown).
 * @param {number} inicio milliseconds since the epoch, as `lerDataHora` gives
 * @param {number} agoraTs
 */
export function esperaDesde(inicio, agoraTs) {
  if (Number.isNaN(inicio)) return '—';
  const decorrido = agoraTs - inicio;
  if (decorrido < 0) return 'agendado';
  const m = Math.floor(decorrido / 60000);
  if (m < 1) return 'agora';
  if (m < 60) return `${m}min`;
  return `${Math.floor(m / 60)}h${String(m % 60).padStart(2, '0')}`;
}

/**
 * Age of a call: "agora", "há 5min", "há 2h".
 * @param {number} ts when the call became current
 * @param {number} agoraTs the current time
 */
export function relativeTime(ts, agoraTs) {
  const s = Math.floor((agoraTs - Number(ts)) / 1000);
  if (!Number.isFinite(s)) return '';
  if (s < 60) return 'agora';
  if (s < 3600) return `há ${Math.floor(s / 60)}min`;
  return `há ${Math.floor(s / 3600)}h`;
}

/**
 * Short status of a queue card's tag.
 * @param {unknown} status
 */
export function statusCurto(status) {
  const st = classificarStatus(status);
  if (comoTexto(status) === '' || st.aguardando) return 'AGUARDANDO';
  if (st.emAtendimento) return 'EM ATENDIMENTO';
  if (st.emEscuta) return 'EM TRIAGEM';
  if (st.realizado) return 'CONCLUÍDO';
  // Not stripped; cut by characters, so a pair of surrogates is never split.
  return Array.from(maiusculo(status)).slice(0, 14).join('');
}

/** @param {Atendimento} p */
export function ehGestante(p) {
  return classificarStatus(p?.status_atendimento).gestante || maiusculo(p?.classificacao_risco).includes('GESTANTE');
}

/** @param {Atendimento} p */
export function classeRisco(p) {
  const r = maiusculo(p?.classificacao_risco);
  if (r.includes('VERMELH')) return 'risco-vermelho';
  if (r.includes('AMAREL') || r.includes('LARANJA')) return 'risco-amarelo';
  if (r.includes('VERDE') || r.includes('AZUL')) return 'risco-verde';
  return 'risco-azul';
}

/** @param {Atendimento} p */
export function classeTag(p) {
  // A call status goes before waiting here; the counts and the short text
  // take waiting first.
  const st = classificarStatus(p?.status_atendimento);
  if (st.chamada) return 'bg-vermelho';
  if (st.aguardando) return 'bg-amarelo';
  return 'bg-azul';
}

/**
 * Which optional parts a queue card shows. An empty text counts as absent,
 * so a card never shows an empty chip.
 * @param {Atendimento} p
 */
export function partesDoCartao(p) {
  return {
    idoso: Number(p.idade) >= 60,
    gestante: ehGestante(p),
    idade: verdadeiro(p.idade) && Number(p.idade) !== 0,
    risco: verdadeiro(p.classificacao_risco) && comoTexto(p.classificacao_risco) !== 'NÃO CLASSIFICADO',
    tipo: verdadeiro(p.tipo_atendimento),
  };
}

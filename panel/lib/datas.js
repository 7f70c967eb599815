// Clock and date texts of the header, in Brazilian Portuguese. The weekday and
// month names come from the engine's Intl when it knows pt-BR; otherwise from
// our own tables, which hold the same names. No DOM access.

export const DIAS_SEMANA = Object.freeze([
  'domingo', 'segunda-feira', 'terça-feira', 'quarta-feira', 'quinta-feira', 'sexta-feira', 'sábado',
]);
export const MESES = Object.freeze([
  'janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho',
  'julho', 'agosto', 'setembro', 'outubro', 'novembro', 'dezembro',
]);

/**
 * The weekday (Sunday first) and month (January first) names that the given
 * Intl offers for pt-BR, lower-cased; null when it has no pt-BR or fails.
 * @param {typeof Intl | undefined} intl
 * @returns {{dias: string[], meses: string[]} | null}
 */
export function nomesDoIntl(intl) {
  try {
    if (!intl || typeof intl.DateTimeFormat !== 'function') return null;
    const suportados = intl.DateTimeFormat.supportedLocalesOf(['pt-BR']);
    if (!suportados.length || !/^pt\b/i.test(suportados[0])) return null;
    const fDia = new intl.DateTimeFormat('pt-BR', { weekday: 'long', timeZone: 'UTC' });
    const fMes = new intl.DateTimeFormat('pt-BR', { month: 'long', timeZone: 'UTC' });
    // 1 January 2023 was a Sunday.
    const dias = DIAS_SEMANA.map((_, i) => fDia.format(Date.UTC(2023, 0, 1 + i)).toLowerCase());
    const meses = MESES.map((_, i) => fMes.format(Date.UTC(2023, i, 15)).toLowerCase());
    if (dias.some((d) => !d) || meses.some((m) => !m)) return null;
    return { dias, meses };
  } catch {
    return null;
  }
}

/** @type {{dias: readonly string[], meses: readonly string[]} | undefined} */
let nomes;

/** The names in force: from Intl when possible, else the tables (worked out once). */
export function nomesPtBr() {
  if (!nomes) nomes = nomesDoIntl(globalThis.Intl) ?? { dias: DIAS_SEMANA, meses: MESES };
  return nomes;
}

const doisDigitos = (n) => String(n).padStart(2, '0');

/**
 * Local time of day as HH:MM:SS, 24-hour, two digits each.
 * @param {number} ts milliseconds since the epoch
 */
export function textoHora(ts) {
  const d = new Date(ts);
  return `${doisDigitos(d.getHours())}:${doisDigitos(d.getMinutes())}:${doisDigitos(d.getSeconds())}`;
}

/**
 * Local date as "weekday, DD de month", lower case ("domingo, 13 de dezembro").
 * @param {number} ts milliseconds since the epoch
 * @param {{dias: readonly string[], meses: readonly string[]}} [tabelas] names to use
 */
export function textoData(ts, tabelas = nomesPtBr()) {
  const d = new Date(ts);
  return `${tabelas.dias[d.getDay()]}, ${doisDigitos(d.getDate())} de ${tabelas.meses[d.getMonth()]}`;
}

// The API tester's text: one block per probe, the summary of the second probe,
// the cuts and the log lines. No DOM access, no network.
import { verdadeiro } from './texto.js';

export const MSG_SEM_SLUG = '❌ Sem slug configurado. Faça login primeiro.';
export const CORTE_BLOCO_1 = 500;
export const CORTE_PRIMEIRO_PACIENTE = 400;

/** Pretty-printed JSON, two spaces, non-ASCII unescaped. @param {unknown} v */
export function jsonBonito(v) {
  const t = JSON.stringify(v, null, 2);
  return t === undefined ? 'undefined' : t;
}

/**
 * The first `n` characters of `texto`, counted by code point so an emoji is
 * never split in half. No mark is added.
 * @param {string} texto
 * @param {number} n
 */
export function cortar(texto, n) {
  const chars = Array.from(texto);
  return chars.length <= n ? texto : chars.slice(0, n).join('');
}

/** The answer's `success` as text: "true", "false", "undefined"… @param {unknown} r */
export function textoSuccess(r) {
  return r && typeof r === 'object' ? String(r.success) : 'undefined';
}

/** @param {unknown} r */
export function tipoLog(r) {
  return r && typeof r === 'object' && verdadeiro(r.success) ? 'success' : 'warn';
}

/** Length of a list, or "?" when it is not a list. @param {unknown} v */
export function contagem(v) {
  return Array.isArray(v) ? v.length : '?';
}

const membro = (r, k) => (r && typeof r === 'object' ? r[k] : undefined);
const dadosDe = (r) => {
  const d = membro(r, 'dados');
  return d && typeof d === 'object' ? d : undefined;
};

/**
 * Block of probe 1 (LER_DADOS_PAINEL) and its log line.
 * @param {unknown} r the answer
 * @param {number} ms
 */
export function sondaLerDados(r, ms) {
  return {
    bloco: `▶ LER_DADOS_PAINEL (${ms}ms)\n${cortar(jsonBonito(r), CORTE_BLOCO_1)}\n`,
    log: `LER_DADOS_PAINEL → success=${textoSuccess(r)}, items=${contagem(membro(r, 'data'))}`,
    tipo: tipoLog(r),
  };
}

/** Summary of probe 2's answer; members absent from the answer are left out. @param {unknown} r */
export function resumoSincronizados(r) {
  const d = dadosDe(r);
  return {
    success: membro(r, 'success'),
    atendimentos: contagem(d?.atendimentos),
    unidades: contagem(d?.unidades),
    msg: membro(r, 'msg'),
  };
}

/**
 * Block of probe 2 (OBTER_DADOS_TABELA_SINCRONIZADOS) and its log line.
 * @param {unknown} r
 * @param {number} ms
 */
export function sondaSincronizados(r, ms) {
  const resumo = resumoSincronizados(r);
  const lista = dadosDe(r)?.atendimentos;
  const primeiro = Array.isArray(lista) && lista.length > 0 ? lista[0] : null;
  const linhas = [
    `▶ OBTER_DADOS_TABELA_SINCRONIZADOS (${ms}ms)`,
    jsonBonito(resumo),
    'Primeiro paciente:',
    cortar(jsonBonito(primeiro), CORTE_PRIMEIRO_PACIENTE),
  ];
  return {
    bloco: linhas.join('\n') + '\n',
    log: `OBTER_DADOS → success=${textoSuccess(r)}, atendimentos=${resumo.atendimentos}`,
    tipo: tipoLog(r),
  };
}

/**
 * Block of probe 3 (legacy ler_dados_painel) and its log line.
 * @param {unknown} r
 * @param {number} ms
 */
export function sondaLegado(r, ms) {
  const n = contagem(membro(r, 'data'));
  return {
    bloco: `▶ sincronizar.php ler_dados_painel (${ms}ms)\nsuccess=${textoSuccess(r)}, items=${n}\n`,
    log: `sincronizar.php → items=${n}`,
    tipo: tipoLog(r),
  };
}

/** @param {string} slug */
export function linhaInicioTeste(slug) {
  return `🧪 Testando API com slug='${slug}'...`;
}

/** @param {string[]} blocos */
export function juntarBlocos(blocos) {
  return blocos.join('\n');
}

// The call history as the cloud keeps it: one data kind per health unit.
// Pure; no DOM access.
import { comoTexto } from './texto.js';
import { MAX_HISTORICO } from './chamadas.js';

/**
 * Unit key of a unit name: every UTF-16 code unit other than an ASCII letter or
 * digit becomes "_", then upper case ("UBS São José" → "UBS_S_O_JOS_").
 * @param {unknown} unidade
 */
export function chaveUnidade(unidade) {
  return comoTexto(unidade).replace(/[^A-Za-z0-9]/g, '_').toUpperCase();
}

/**
 * `tipo_dado` of the history upload: the panel's unit, else the chosen unit,
 * else GERAL.
 * @param {{unidade_saude?: unknown}} painel
 * @param {{unidadeNome?: unknown}} config
 */
export function tipoDadoHistorico(painel, config) {
  const unidade = comoTexto(painel?.unidade_saude) || comoTexto(config?.unidadeNome) || 'GERAL';
  return 'HISTORICO_' + chaveUnidade(unidade);
}

/**
 * The entries as uploaded: the five members in their order; a member the
 * attendance lacked stays out of the JSON text, a null stays null.
 * @param {import('./chamadas.js').EntradaHistorico[]} historico newest first
 */
export function dadosHistorico(historico) {
  return historico.slice(0, MAX_HISTORICO).map((e) => ({
    nome_paciente: e.nome_paciente,
    destino: e.destino,
    nome_profissional: e.nome_profissional,
    cbo: e.cbo,
    ts: e.ts,
  }));
}

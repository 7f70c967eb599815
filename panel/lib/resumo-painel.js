// What the document tells the shell about itself for `quorvo --status`:
// counts, times and slugs only. Never a name, an initial or an answer's body.
// No DOM access.

/**
 * The kind of a refresh that found no usable answer, from the answers it got.
 * @param {unknown[]} respostas every answer of the refresh (failure answers included)
 * @returns {'tempo-esgotado'|'transporte'|'resposta'}
 */
export function tipoDeFalha(respostas) {
  const falhas = respostas.filter((r) => r && typeof r === 'object' && r.success === false && typeof r.error === 'string');
  if (falhas.some((r) => /tempo esgotado/.test(r.error))) return 'tempo-esgotado';
  if (falhas.length > 0 && falhas.length === respostas.length) return 'transporte';
  return 'resposta';
}

const textoOuNulo = (v) => (typeof v === 'string' && v !== '' ? v : null);
const instanteOuNulo = (v) => (Number.isFinite(v) && v > 0 ? Math.trunc(v) : null);

/**
 * The report: environment and panel in force, the refresh's state, the last
 * success and failure, the queue's length and the time of the last call.
 * @param {object} estado the controller's state record
 * @param {number} tamanhoFila the waiting queue's length
 */
export function resumoDoPainel(estado, tamanhoFila) {
  const c = estado.config ?? {};
  const erro = estado.ultimoErroSync;
  return {
    ambiente: textoOuNulo(estado.ambiente),
    cliente: textoOuNulo(c.slug),
    painel: textoOuNulo(c.painelUrlSlug),
    sincronizacao: textoOuNulo(estado.statusSync),
    ultimaAtualizacao: instanteOuNulo(estado.ultimaAtualizacaoTs),
    ultimoErro: erro && typeof erro.tipo === 'string' ? { tipo: erro.tipo, em: instanteOuNulo(erro.em) } : null,
    fila: Number.isInteger(tamanhoFila) && tamanhoFila >= 0 ? tamanhoFila : 0,
    ultimaChamada: instanteOuNulo(estado.ultimosChamados?.[0]?.ts),
    somIndisponivel: estado.somIndisponivel === true,
  };
}

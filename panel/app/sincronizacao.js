// Methods of App: see app/controlador.js for how they are composed.
// The data refresh: a façade over the refresh route (app/atualizacao.js),
// which main.js wires in as `this.atualizacao`.

export const metodosSincronizacao = {
  /** One refresh: sources → choice → state → regions. */
  atualizarDados() {
    return this.atualizacao.atualizar();
  },

  /**
   * How many refreshes have started, and the number of the last one applied
   * (an overtaken refresh is never applied): the panel has settled when they agree.
   * `voo`: refreshes running now and at most at once, those dropped because a
   * newer one was applied first, and ticks that waited for a free slot.
   * @returns {{iniciadas: number, aplicada: number, voo: {emVoo: number, maximo: number, descartadas: number, adiadas: number}}}
   */
  contagemAtualizacoes() {
    const { seq, voo } = this.atualizacao;
    return { iniciadas: seq.iniciada, aplicada: seq.aplicada, voo: { ...voo } };
  },

  /**
   * Applies a refresh's outcome as if it had just arrived; the benchmark
   * drives the screen through it.
   * @param {import('../lib/atendimentos.js').Candidato[]} candidatos
   */
  aplicarCandidatos(candidatos) {
    this.atualizacao.aplicar(candidatos);
  },
};

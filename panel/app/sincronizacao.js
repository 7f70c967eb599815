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
   * @returns {{iniciadas: number, aplicada: number}}
   */
  contagemAtualizacoes() {
    return { iniciadas: this.atualizacao.seq.iniciada, aplicada: this.atualizacao.seq.aplicada };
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

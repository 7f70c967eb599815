// Methods of App: see app/App.js for how they are composed.

export const metodosInicio = {
  async init() {},
  bindEvents() {},
  reaplicarTimerAtualizacao() {},
  async abrirConfig() {},
  fecharConfig() {},
};

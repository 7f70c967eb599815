// Methods of App: see app/App.js for how they are composed.

export const metodosOverlay = {
  renderOverlay() {},
  async fazerLogin() {},
  async aplicarPainelEscolhido() {},
  async salvarConfig() {},
  resetLogin() {},
  async recarregarTudo() {},
};

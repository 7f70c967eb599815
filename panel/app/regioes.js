// Methods of App: see app/App.js for how they are composed.

export const metodosRegioes = {
  renderTudo() {},
  renderHeader() {},
  iniciarRelogio() {},
  renderContador() {},
  renderSyncIndicator() {},
  renderChamadaAtual() {},
  renderFila() {},
  renderHistorico() {},
};

// Methods of App: see app/App.js for how they are composed.

export const metodosAmbiente = {
  apiBaseAtual() {},
  aplicarAmbiente() {},
};

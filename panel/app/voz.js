// Methods of App: see app/App.js for how they are composed.

export const metodosVoz = {
  executarVoz() {},
  async carregarRegrasVozCbo() {},
  matchRegraVozCbo() {},
  aplicarTemplateVoz() {},
  frasarComparecimento() {},
  mostrarFullscreenChamada() {},
  ocultarFullscreenChamada() {},
};

// Methods of App: see app/App.js for how they are composed.

export const metodosFila = {
  listaOrdenada() {},
  filtroRelaxado() {},
  stats() {},
  diagnostico() {},
};

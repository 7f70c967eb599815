// Init scripts of the long run's page.
//
// Waiting for refreshes: the harness used to poll the page every 20 ms;
// instead the controller's refresh is wrapped once it reaches the global
// scope, and `__refreshes.assentar()` resolves when none is in flight. The
// page's own timers are on Playwright's paused clock, so the wait uses
// promises only.
//
// Animations off: CSS animations run on real time whatever the clock does,
// so a headless page repaints 60 times a second for a pulsing dot. The run
// measures memory, timers and calls, not drawing.

export function scriptRefreshes() {
  return [() => {
    const emCurso = new Set();
    let valor;
    Object.defineProperty(globalThis, 'PAINEL', {
      configurable: true,
      get: () => valor,
      set(app) {
        valor = app;
        const original = app.atualizarDados;
        app.atualizarDados = function (...args) {
          const p = original.apply(this, args);
          emCurso.add(p);
          const fim = () => emCurso.delete(p);
          p.then(fim, fim);
          return p;
        };
      },
    });
    globalThis.__refreshes = {
      async assentar() {
        while (emCurso.size > 0) await Promise.allSettled([...emCurso]);
      },
    };
  }];
}

export function scriptSemAnimacoes() {
  return [() => {
    addEventListener('DOMContentLoaded', () => {
      const estilo = document.createElement('style');
      estilo.textContent = '*, *::before, *::after { animation: none !important; transition: none !important; }';
      document.head.append(estilo);
    });
  }];
}

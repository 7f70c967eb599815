// Init script of the long run's page: animations off. CSS animations run on
// real time whatever the clock does, so a headless page repaints 60 times a
// second for a pulsing dot. The run measures memory, timers and calls, not
// drawing. (Its refreshes are awaited through the controller's count of
// refreshes under way: the page's own timers are on Playwright's paused
// clock, so that wait goes task by task.)

export function scriptSemAnimacoes() {
  return [() => {
    addEventListener('DOMContentLoaded', () => {
      const estilo = document.createElement('style');
      estilo.textContent = '*, *::before, *::after { animation: none !important; transition: none !important; }';
      document.head.append(estilo);
    });
  }];
}

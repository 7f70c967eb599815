// Init script: counts the page's live timers. It wraps whatever setTimeout
// and setInterval are in place when it runs, so it is added after
// Playwright's clock is installed. `globalThis.__timers()` gives
// {intervalos, esperas} alive now.
export function scriptContadorTimers() {
  return [() => {
    const vivos = new Map();
    const st = globalThis.setTimeout;
    const ct = globalThis.clearTimeout;
    const si = globalThis.setInterval;
    const ci = globalThis.clearInterval;
    globalThis.setTimeout = function (f, ms, ...args) {
      const id = st.call(globalThis, (...x) => {
        vivos.delete(id);
        if (typeof f === 'function') f(...x);
      }, ms, ...args);
      vivos.set(id, 'espera');
      return id;
    };
    globalThis.clearTimeout = (id) => { vivos.delete(id); ct.call(globalThis, id); };
    globalThis.setInterval = function (f, ms, ...args) {
      const id = si.call(globalThis, f, ms, ...args);
      vivos.set(id, 'intervalo');
      return id;
    };
    globalThis.clearInterval = (id) => { vivos.delete(id); ci.call(globalThis, id); };
    globalThis.__timers = () => {
      const t = [...vivos.values()];
      return { intervalos: t.filter((x) => x === 'intervalo').length, esperas: t.filter((x) => x === 'espera').length };
    };
  }];
}

// Methods of App that only hand the call on to a route wired in main.js, so
// that the names the timers, the input handlers, the tests and the developer
// console use stay on the controller while the road lives in the route.

/**
 * One method per name, each calling the route's function of the same name
 * with the same arguments, looked up at each call.
 * @param {string} rota the member of App that holds the route
 * @param {string[]} nomes
 * @returns {Record<string, (...args: unknown[]) => unknown>}
 */
export function fachadas(rota, nomes) {
  return Object.fromEntries(nomes.map((nome) => [nome, function (...args) {
    return this[rota][nome](...args);
  }]));
}

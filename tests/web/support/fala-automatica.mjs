// Init script for long runs: every phrase handed to the stubbed speech
// engine (support/fala.mjs) ends by itself `ms` later on the page's clock, so
// announcements follow one another without the test reporting each end.
// Add it after scriptFalaWeb().

/** @param {number} [ms] */
export function scriptFimAutomatico(ms = 1000) {
  return [(espera) => {
    const sintese = globalThis.speechSynthesis;
    const falar = sintese.speak.bind(sintese);
    sintese.speak = (u) => {
      falar(u);
      setTimeout(() => u.onend?.call(u, { type: 'end' }), espera);
    };
  }, ms];
}

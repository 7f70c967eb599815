// Stand-in for the web engine's speech synthesis, installed as an init
// script: it records each phrase and lets the test report its end. The
// shell's speech is the bridge stand-in's (controlador.mjs, `fala: 'manual'`).

/**
 * Init script: replaces speechSynthesis and SpeechSynthesisUtterance.
 * `globalThis.__fala.lista()` gives the phrases spoken (text, language, rate,
 * moment); `__fala.terminar(i, 'end'|'error')` fires an utterance's event;
 * `__fala.definirVozes(lista)` changes the voices and fires `voiceschanged`;
 * `__fala.retirar()` gives the texts spoken so far and forgets them.
 * @param {{lang: string, name: string}[]} [vozes] the voices the engine offers
 */
export function scriptFalaWeb(vozes = [{ lang: 'pt-BR', name: 'Simulada' }]) {
  return [(inicial) => {
    let lista = inicial;
    const ouvintes = new Set();
    const frases = [];
    class Enunciado {
      constructor(texto) {
        this.text = texto;
        this.lang = '';
        this.rate = 1;
        this.onend = null;
        this.onerror = null;
      }
    }
    const sintese = {
      speaking: false,
      pending: false,
      paused: false,
      onvoiceschanged: null,
      getVoices: () => lista.map((v) => ({ ...v, voiceURI: v.name, default: false, localService: true })),
      speak(u) { frases.push({ texto: u.text, lang: u.lang, taxa: u.rate, t: Date.now(), u }); },
      cancel() { globalThis.__fala.cancelamentos += 1; },
      pause() {},
      resume() {},
      addEventListener(tipo, f) { if (tipo === 'voiceschanged') ouvintes.add(f); },
      removeEventListener(tipo, f) { ouvintes.delete(f); },
    };
    Object.defineProperty(globalThis, 'speechSynthesis', { value: sintese, configurable: true });
    Object.defineProperty(globalThis, 'SpeechSynthesisUtterance', { value: Enunciado, configurable: true, writable: true });
    globalThis.__fala = {
      cancelamentos: 0,
      esperandoVozes: () => ouvintes.size,
      definirVozes(novas) {
        lista = novas;
        for (const f of [...ouvintes]) f({ type: 'voiceschanged' });
      },
      lista: () => frases.map(({ texto, lang, taxa, t }) => ({ texto, lang, taxa, t })),
      // Long runs take the phrases out as they go, so the page does not keep them all.
      retirar: () => frases.splice(0).map((f) => f.texto),
      terminar(i = frases.length - 1, tipo = 'end') {
        const u = frases[i].u;
        const h = tipo === 'end' ? u.onend : u.onerror;
        h?.call(u, { type: tipo, error: tipo === 'error' ? 'synthesis-failed' : undefined });
      },
    };
  }, vozes];
}

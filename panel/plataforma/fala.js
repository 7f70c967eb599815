// Speaking a phrase. The web engine's speech synthesis is used when it offers a
// voice for the language (WebView2 on Windows does); inside the native shell
// without such a voice (WebKitGTK has English voices only) the shell speaks;
// in a plain browser the web engine speaks as it can.
import { temShell, pedirAoShell } from './ponte.js';
import { limiteFalaMs } from '../lib/voz.js';

/**
 * @typedef {{texto: string, idioma: string, taxa: number}} PedidoFala
 */

// Chromium drops the end event of an utterance that has been garbage collected
// while speaking: keep each one until it has ended.
const emCurso = new Set();

const semHifen = (tag) => String(tag ?? '').replace(/_/g, '-').toLowerCase();

function sintese() {
  return typeof window !== 'undefined' && window.speechSynthesis && typeof window.SpeechSynthesisUtterance === 'function'
    ? window.speechSynthesis
    : null;
}

const ESPERA_VOZES_MS = 1000;

/**
 * The engine's voices. Some engines load them after the first request and
 * announce it with `voiceschanged`; an empty list is given that long to fill.
 * @param {SpeechSynthesis} s
 * @returns {Promise<SpeechSynthesisVoice[]>}
 */
function vozesDe(s) {
  const ler = () => {
    try {
      return s.getVoices() ?? [];
    } catch {
      return [];
    }
  };
  const agora = ler();
  if (agora.length > 0 || typeof s.addEventListener !== 'function') return Promise.resolve(agora);
  return new Promise((pronto) => {
    const fim = () => {
      clearTimeout(limite);
      s.removeEventListener('voiceschanged', fim);
      pronto(ler());
    };
    const limite = setTimeout(fim, ESPERA_VOZES_MS);
    s.addEventListener('voiceschanged', fim);
  });
}

/**
 * True when the web engine has a voice for the language: the same tag, or,
 * for a tag without region ("pt"), any voice of that language.
 * @param {SpeechSynthesis} s
 * @param {string} idioma
 * @returns {Promise<boolean>}
 */
async function temVozPara(s, idioma) {
  const alvo = semHifen(idioma);
  const vozes = await vozesDe(s);
  return vozes.some((v) => {
    const lang = semHifen(v?.lang);
    return lang === alvo || (!alvo.includes('-') && lang.startsWith(alvo + '-'));
  });
}

/**
 * @param {SpeechSynthesis} s
 * @param {PedidoFala} pedido
 * @returns {Promise<void>}
 */
function falarNaWeb(s, { texto, idioma, taxa }) {
  return new Promise((resolver, rejeitar) => {
    const u = new window.SpeechSynthesisUtterance(texto);
    u.lang = idioma;
    u.rate = taxa;
    emCurso.add(u);
    u.onend = () => {
      emCurso.delete(u);
      resolver();
    };
    u.onerror = (ev) => {
      emCurso.delete(u);
      rejeitar(new Error(`síntese de fala: ${ev?.error ?? 'erro'}`));
    };
    s.speak(u);
  });
}

/**
 * Speaks a phrase. Completes when the phrase has been spoken to its end;
 * rejects when the speech facility reports an error or there is none.
 * @param {PedidoFala} pedido
 * @returns {Promise<void>}
 */
export async function falar(pedido) {
  const s = sintese();
  if (s && (await temVozPara(s, pedido.idioma))) return falarNaWeb(s, pedido);
  if (temShell()) {
    // The shell answers when the phrase has ended: a long phrase needs longer.
    await pedirAoShell(
      'fala.falar',
      { texto: pedido.texto, idioma: pedido.idioma, taxa: pedido.taxa },
      { limiteMs: limiteFalaMs(pedido.texto) },
    );
    return undefined;
  }
  if (s) return falarNaWeb(s, pedido);
  throw new Error('sem síntese de fala');
}

// Chromium starts loading its voices at the first request for them.
try {
  sintese()?.getVoices();
} catch {
  // no voices to load
}

/** Stops whatever is being spoken, wherever. Never fails. */
export function pararFala() {
  try {
    sintese()?.cancel();
  } catch {
    // nothing to stop
  }
  if (temShell()) pedirAoShell('fala.parar').catch(() => {});
}

// The panel controller put together by the same function the page uses
// (montarPainel), without a page: only the edges are stand-ins. The cloud
// answers through the controller's `httpPost`; the host (sound, voice,
// displays, title) is a recorder; the document offers the overlay's form
// fields and plain elements (and, as the shell's, takes its notices);
// storage is a map; interval timers are recorded, never run. The render pass
// is given a way of drawing that records each part by name and touches no
// document (`desenharParte`, which a test may replace for one part).
import { montarPainel } from '../../../panel/app/painel.js';

/**
 * A document holding form fields (`campos`: element id → value) and plain
 * elements that keep their text, classes and attributes. With `shell`, it
 * carries the shell's mark and `aoAvisar` receives the notices sent to it.
 * An id in `quebrados` throws when looked up.
 */
function documento({ campos, shell, aoAvisar, quebrados }) {
  const elementos = new Map();
  const elemento = (id) => {
    if (!elementos.has(id)) {
      const classes = new Set();
      const atributos = new Map();
      const el = {
        textContent: '',
        /** What `querySelectorAll` finds inside, by selector; a test fills it. */
        conteudo: {},
        classList: { add: (c) => classes.add(c), remove: (c) => classes.delete(c), contains: (c) => classes.has(c) },
        setAttribute: (n, v) => atributos.set(n, String(v)),
        getAttribute: (n) => atributos.get(n) ?? null,
        querySelectorAll: (sel) => el.conteudo[sel] ?? [],
      };
      elementos.set(id, el);
    }
    return elementos.get(id);
  };
  return {
    getElementById: (id) => {
      if (quebrados.includes(id)) throw new Error(`${id} quebrado`);
      return id in campos ? { value: campos[id], selectedIndex: 0 } : elemento(id);
    },
    documentElement: { hasAttribute: (nome) => shell && nome === 'data-quorvo-shell' },
    addEventListener: () => {},
    dispatchEvent: (ev) => {
      if (ev.type === 'quorvo-aviso') aoAvisar(ev.detail);
      return true;
    },
  };
}

/** A storage record in memory, with the page's `localStorage` methods. */
function armazenamentoEmMemoria() {
  const m = new Map();
  return {
    getItem: (k) => (m.has(k) ? m.get(k) : null),
    setItem: (k, v) => m.set(k, String(v)),
    removeItem: (k) => m.delete(k),
  };
}

/**
 * @param {{estado: object, nuvem: (url: string, corpo: object) => unknown, campos?: Record<string, string>,
 *   plataforma?: object, shell?: boolean, quebrados?: string[]}} opcoes the state record, the cloud's answer
 *   to each request, the form's fields, host services replacing the recorded ones, whether the document is
 *   the shell's, element ids whose look-up throws
 * @returns {{painel: object, desenhos: Record<string, (parte: string, renderizador: Function, calculo?: object) => unknown>, passos: string[], erros: string[],
 *   armazenamento: ReturnType<typeof armazenamentoEmMemoria>, documento: ReturnType<typeof documento>,
 *   desenhado: () => Promise<void>, desmontar: () => void}} `passos` holds, in order, each request
 *   (`pedido ACAO`), log and console line, host call, notice to the shell (`aviso cmd args`), interval timer
 *   started (`timer ms`) and part drawn (`desenho parte`); `erros` the console's warnings and errors
 */
export function montarSemPagina({ estado, nuvem, campos = {}, plataforma = {}, shell = false, quebrados = [] }) {
  const passos = [];
  const erros = [];
  const antes = {
    document: globalThis.document, localStorage: globalThis.localStorage,
    setInterval: globalThis.setInterval, clearInterval: globalThis.clearInterval, console: globalThis.console,
  };
  const armazenamento = armazenamentoEmMemoria();
  let timers = 0;
  Object.assign(globalThis, {
    document: documento({
      campos, shell, quebrados,
      aoAvisar: ({ cmd, args }) => passos.push(`aviso ${cmd} ${JSON.stringify(args)}`),
    }),
    localStorage: armazenamento,
    setInterval: (_fn, ms) => {
      passos.push(`timer ${ms}`);
      return ++timers;
    },
    clearInterval: () => {},
    console: {
      ...antes.console,
      log: (linha) => passos.push(String(linha).replace(/^\[[\d:]+\] /, '')),
      warn: (...a) => erros.push(a.join(' ')),
      error: (...a) => erros.push(a.join(' ')),
    },
  });
  const anotar = (nome) => (...args) => {
    passos.push([nome, ...args.map((a) => (typeof a === 'object' ? JSON.stringify(a) : a))].join(' '));
  };
  const enderecos = { API_URL_NOVA: 'https://nuvem.test/api.php', API_URL_LEGADA: 'https://nuvem.test/sincronizar.php' };
  const desenhos = { padrao: (parte) => passos.push(`desenho ${parte}`) };
  const painel = montarPainel({
    estado,
    enderecos,
    httpPost: async (url, corpo) => {
      const legada = url === painel.API_URL_LEGADA;
      passos.push(`pedido ${legada ? 'legada ' : ''}${corpo.tipo ? `${corpo.acao}:${corpo.tipo}` : corpo.acao}`);
      return nuvem(url, corpo);
    },
    desenharParte: (parte, renderizador, calculo) => (desenhos[parte] ?? desenhos.padrao)(parte, renderizador, calculo),
    plataforma: {
      tocarChime: anotar('chime'),
      falar: async (p) => anotar('falar')(p),
      pararFala: anotar('pararFala'),
      escolherMonitor: async (id) => anotar('monitor')(id),
      temShell: () => false,
      definirTitulo: anotar('título'),
      ...plataforma,
    },
  });
  return {
    painel,
    /** How a part is drawn, by part (given its renderer and the queue); `padrao` records it. */
    desenhos,
    passos,
    erros,
    armazenamento,
    documento: globalThis.document,
    /** Settles once the draw a change scheduled has run. */
    desenhado: () => new Promise((ok) => setImmediate(ok)),
    desmontar: () => Object.assign(globalThis, antes),
  };
}

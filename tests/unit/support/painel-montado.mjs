// The panel controller put together by the same function the page uses
// (montarPainel), without a page: only the edges are stand-ins. The cloud
// answers through the controller's `httpPost`; the host (sound, voice,
// displays, title) is a recorder; the document offers the overlay's form
// fields and nothing else; storage is a map; interval timers are recorded,
// never run. The screen's renderers are replaced on the controller, so a
// draw is seen by name and touches no document.
import { montarPainel } from '../../../panel/app/painel.js';
import { PARTES } from '../../../panel/app/tela.js';

/** A document holding only form fields: `campos` maps an element id to its value. */
function documentoDeFormulario(campos) {
  return {
    getElementById: (id) => (id in campos ? { value: campos[id], selectedIndex: 0 } : null),
    documentElement: { hasAttribute: () => false },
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
 *   plataforma?: object}} opcoes the state record, the cloud's answer to each request, the form's fields,
 *   host services replacing the recorded ones
 * @returns {{painel: object, passos: string[], erros: string[], armazenamento: ReturnType<typeof armazenamentoEmMemoria>,
 *   desenhado: () => Promise<void>, desmontar: () => void}} `passos` holds, in order, each request
 *   (`pedido ACAO`), log and console line, host call, interval timer started (`timer ms`) and part drawn (`desenho parte`)
 */
export function montarSemPagina({ estado, nuvem, campos = {}, plataforma = {} }) {
  const passos = [];
  const erros = [];
  const antes = {
    document: globalThis.document, localStorage: globalThis.localStorage,
    setInterval: globalThis.setInterval, clearInterval: globalThis.clearInterval, console: globalThis.console,
  };
  const armazenamento = armazenamentoEmMemoria();
  let timers = 0;
  Object.assign(globalThis, {
    document: documentoDeFormulario(campos),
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
  const painel = montarPainel({
    estado,
    enderecos: { API_URL_NOVA: 'https://nuvem.test/api.php', API_URL_LEGADA: 'https://nuvem.test/sincronizar.php' },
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
  painel.httpPost = async (url, corpo) => {
    const legada = url === painel.API_URL_LEGADA;
    passos.push(`pedido ${legada ? 'legada ' : ''}${corpo.tipo ? `${corpo.acao}:${corpo.tipo}` : corpo.acao}`);
    return nuvem(url, corpo);
  };
  for (const [parte, nome] of PARTES) painel[nome] = () => passos.push(`desenho ${parte}`);
  return {
    painel,
    passos,
    erros,
    armazenamento,
    /** Settles once the draw a change scheduled has run. */
    desenhado: () => new Promise((ok) => setImmediate(ok)),
    desmontar: () => Object.assign(globalThis, antes),
  };
}

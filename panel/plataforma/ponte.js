// The document's side of the bridge to the native shell.
//
// Inside the shell a bridge script runs in an isolated script world of the top
// frame only; it marks the root element with `data-quorvo-shell` before the
// document's scripts run. The document and the bridge talk through DOM events:
//   document -> bridge: 'quorvo-pedido'   detail {id, cmd, args}
//   bridge -> document: 'quorvo-resposta' detail {id, ok, valor, erro}
//   document -> bridge: 'quorvo-aviso'    detail {cmd, args} (no answer)
// When the shell reloads the document for recovery (its web process ended or
// stopped answering), the root element also carries `data-quorvo-recuperacao`.
// In a plain browser there is no bridge and every request is refused at once.
//
// The commands and notices are declared once, in `contrato-ponte.json`, which
// this module, the shell's parser test (shell/tests) and the tests' shell
// stand-in (tests/web/support) all read. Each entry under "comandos":
//   "nome.verbo": {
//     "via": "pedido" (answered: pedirAoShell) or "aviso" (no answer: avisarShell),
//     "args": {"arg": {"tipos": [...], "opcional": true}},  (no "opcional": required)
//     "resposta": [...],  the answer's types (requests only)
//     "descricao": "what it does"
//   }
// with the types named under "tipos" (texto, numero, nulo, objeto, lista,
// texto-json, booleano, endereco-web). More keys may be added to an entry (a time limit, say); readers
// ignore keys they do not know. Adding a command: declare it here, teach the
// shell's parse_command (shell/src/core/commands.cpp) the same arguments, and
// the parser test checks that both agree.
// (This module imports nothing but its declaration file: the shell's tests
// serve it beside that file alone.)
import CONTRATO from './contrato-ponte.json' with { type: 'json' };

/** The declared commands and notices, by name. */
export const COMANDOS_PONTE = CONTRATO.comandos;

const TESTES_DE_TIPO = {
  texto: (v) => typeof v === 'string',
  numero: (v) => typeof v === 'number' && Number.isFinite(v),
  nulo: (v) => v === null,
  objeto: (v) => v !== null && typeof v === 'object' && !Array.isArray(v),
  lista: (v) => Array.isArray(v),
  // The shell parses the text; here only its kind is checked, since the
  // statuses text can be large.
  'texto-json': (v) => typeof v === 'string',
  booleano: (v) => typeof v === 'boolean',
  'endereco-web': (v) => typeof v === 'string' && /^https?:/i.test(v),
};

/**
 * Checks a command against the declaration before it is sent.
 * @param {string} cmd
 * @param {object} args
 * @param {'pedido'|'aviso'} via how it is being sent
 * @returns {string|null} the problem (named like the shell names it, never a value), or null
 */
export function conferirComando(cmd, args, via) {
  const declarado = Object.hasOwn(COMANDOS_PONTE, cmd) ? COMANDOS_PONTE[cmd] : null;
  if (!declarado) return 'comando desconhecido';
  if (declarado.via !== via) return `comando enviado como ${via}: ${cmd}`;
  if (args === null || typeof args !== 'object' || Array.isArray(args)) return 'argumentos inválidos';
  // An argument the declaration does not name would reach a shell that
  // refuses it: the two sides agree only on what the file declares.
  for (const nome of Object.keys(args)) {
    if (!Object.hasOwn(declarado.args, nome)) return `argumento não declarado: ${nome}`;
  }
  for (const [nome, arg] of Object.entries(declarado.args)) {
    const valor = args[nome];
    if (valor === undefined) {
      if (!arg.opcional) return `argumento inválido: ${nome}`;
    } else if (!arg.tipos.some((t) => TESTES_DE_TIPO[t](valor))) {
      return `argumento inválido: ${nome}`;
    }
  }
  return null;
}

// A refused command is a fault in the document; a loop repeating it must not
// flood the console. The first is written at once, later ones are counted into
// one line with their count at most once a minute (as the shell does on its
// side). The reasons name the problem, never a value.

/** How often a count of refusals is written, at most. */
export const INTERVALO_RECUSAS_MS = 60000;

/**
 * @param {{escrever: (linha: string) => void, agora: () => number, agendar?: (ms: number, fn: () => void) => void}} deps
 *   where a line goes, the clock (ms), and how the count still waiting is written once it is due (without it:
 *   at the next refusal)
 */
export function criarContagemRecusas({ escrever, agora: relogio, agendar }) {
  let ultimaLinha = null;
  let contadas = 0;
  let ultimoMotivo = '';
  let agendada = false;

  /** The count's line, when one is due at `agora`. */
  function devida(agora) {
    if (contadas === 0 || (ultimaLinha !== null && agora - ultimaLinha < INTERVALO_RECUSAS_MS)) return;
    escrever(`recusados mais ${contadas} comando(s) ao shell (o último: ${ultimoMotivo})`);
    contadas = 0;
    ultimaLinha = agora;
  }

  /**
   * One refusal, now.
   * @param {string} motivo
   */
  function recusado(motivo) {
    const agora = relogio();
    ultimoMotivo = motivo;
    if (contadas === 0 && (ultimaLinha === null || agora - ultimaLinha >= INTERVALO_RECUSAS_MS)) {
      ultimaLinha = agora;
      escrever(`comando ao shell recusado: ${motivo}`);
      return;
    }
    contadas++;
    devida(agora);
    if (contadas === 0 || agendada || !agendar) return;
    agendada = true;
    agendar(ultimaLinha + INTERVALO_RECUSAS_MS - agora, () => {
      agendada = false;
      devida(relogio());
    });
  }

  return { recusado };
}

const recusas = criarContagemRecusas({
  escrever: (linha) => console.error(`[PONTE] ${linha}`),
  agora: () => Date.now(),
  // (node's timers are let go of: a test process does not wait a minute for the count)
  agendar: (ms, fn) => setTimeout(fn, ms)?.unref?.(),
});
const contarRecusa = recusas.recusado;

// Every request has a time limit: a shell that never answers (a command whose
// arguments could not cross, a stopped handler) must not hold its caller, and
// an answer that comes after the limit is dropped.

/** How long a request waits for the shell's answer, unless its caller sets its own limit. */
export const LIMITE_RESPOSTA_SHELL_MS = 10000;

let proximoId = 1;
const pendentes = new Map();
let escutando = false;

function escutarRespostas() {
  if (escutando) return;
  escutando = true;
  document.addEventListener('quorvo-resposta', (ev) => {
    const d = ev.detail;
    if (!d || !pendentes.has(d.id)) return;
    const { resolver, rejeitar, alarme } = pendentes.get(d.id);
    pendentes.delete(d.id);
    clearTimeout(alarme);
    if (d.ok) resolver(d.valor);
    else rejeitar(new Error(String(d.erro ?? 'falha no shell')));
  });
}

/** True when the document runs inside the native shell. */
export function temShell() {
  return typeof document !== 'undefined' && document.documentElement.hasAttribute('data-quorvo-shell');
}

/**
 * Ask the shell to run a command.
 * @param {string} cmd
 * @param {object} [args]
 * @param {{limiteMs?: number}} [opcoes] how long to wait for the answer
 * @returns {Promise<unknown>} the command's value; rejects when there is no
 *   shell, it failed, or it did not answer within the limit
 */
export function pedirAoShell(cmd, args = {}, { limiteMs = LIMITE_RESPOSTA_SHELL_MS } = {}) {
  const problema = conferirComando(cmd, args, 'pedido');
  if (problema) {
    contarRecusa(problema);
    return Promise.reject(new Error(problema));
  }
  if (!temShell()) return Promise.reject(new Error('sem shell'));
  escutarRespostas();
  const id = proximoId++;
  return new Promise((resolver, rejeitar) => {
    const alarme = setTimeout(() => {
      if (pendentes.delete(id)) rejeitar(new Error(`o shell não respondeu a ${cmd} em ${limiteMs} ms`));
    }, limiteMs);
    pendentes.set(id, { resolver, rejeitar, alarme });
    document.dispatchEvent(new CustomEvent('quorvo-pedido', { detail: { id, cmd, args } }));
  });
}

/**
 * Tell the shell something that needs no answer; nothing happens outside it.
 * A name that is not a declared notice is a fault in the document and throws.
 * @param {string} cmd
 * @param {object} [args]
 */
export function avisarShell(cmd, args = {}) {
  const problema = conferirComando(cmd, args, 'aviso');
  if (problema) {
    contarRecusa(problema);
    throw new TypeError(problema);
  }
  if (!temShell()) return;
  document.dispatchEvent(new CustomEvent('quorvo-aviso', { detail: { cmd, args } }));
}

/** True when the shell reloaded this document for recovery. */
export function carregadoParaRecuperacao() {
  return temShell() && document.documentElement.hasAttribute('data-quorvo-recuperacao');
}

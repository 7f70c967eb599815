// The document's side of the bridge to the native shell.
//
// Inside the shell a bridge script runs in an isolated script world of the top
// frame only; it marks the root element with `data-quorvo-shell` before the
// document's scripts run. The document and the bridge talk through DOM events:
//   document -> bridge: 'quorvo-pedido'   detail {id, cmd, args}
//   bridge -> document: 'quorvo-resposta' detail {id, ok, valor, erro}
//   document -> bridge: 'quorvo-aviso'    detail {cmd, args} (no answer)
// Commands: senha.ler, senha.gravar {senha}, senha.apagar,
//           fala.falar {texto, idioma, taxa} (answers when the phrase has ended),
//           fala.parar, monitores.listar, monitores.escolher {id} (the empty
//           text: no choice, the primary display),
//           chamadas.retomar (the call statuses, for a recovery load).
// Notices: painel.vivo (the refresh timer runs), chamadas.guardar {estados}
// (id → status, as one JSON text); the video region's page, which the shell
// shows in a web view of its own over the region: video.mostrar {url, som}
// (an http(s) address; som true for sound), video.posicionar {x, y, largura,
// altura, visivel} (the region's box in CSS pixels; visivel false while it is
// not displayed or something covers it), video.som {mudo}, video.parar.
// When the shell reloads the document for recovery (its web process ended or
// stopped answering), the root element also carries `data-quorvo-recuperacao`.
// In a plain browser there is no bridge and every request is refused at once.

let proximoId = 1;
const pendentes = new Map();
let escutando = false;

function escutarRespostas() {
  if (escutando) return;
  escutando = true;
  document.addEventListener('quorvo-resposta', (ev) => {
    const d = ev.detail;
    if (!d || !pendentes.has(d.id)) return;
    const { resolver, rejeitar } = pendentes.get(d.id);
    pendentes.delete(d.id);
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
 * @returns {Promise<unknown>} the command's value; rejects when there is no shell or it failed
 */
export function pedirAoShell(cmd, args = {}) {
  if (!temShell()) return Promise.reject(new Error('sem shell'));
  escutarRespostas();
  const id = proximoId++;
  return new Promise((resolver, rejeitar) => {
    pendentes.set(id, { resolver, rejeitar });
    document.dispatchEvent(new CustomEvent('quorvo-pedido', { detail: { id, cmd, args } }));
  });
}

/**
 * Tell the shell something that needs no answer; nothing happens outside it.
 * @param {string} cmd
 * @param {object} [args]
 */
export function avisarShell(cmd, args = {}) {
  if (!temShell()) return;
  document.dispatchEvent(new CustomEvent('quorvo-aviso', { detail: { cmd, args } }));
}

/** True when the shell reloaded this document for recovery. */
export function carregadoParaRecuperacao() {
  return temShell() && document.documentElement.hasAttribute('data-quorvo-recuperacao');
}

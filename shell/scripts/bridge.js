// The shell's side of the bridge to the panel document (see
// panel/plataforma/ponte.js for the document's side).
//
// Runs in the shell's isolated script world, in the top frame only, at
// document start, and only for app://panel/ pages. The message handler lives
// in this world, so neither the page's own world nor any embedded frame can
// reach it directly: the page talks to this script with DOM events, and
// CustomEvent details are copied between worlds.
(() => {
  if (location.protocol !== 'app:' || location.host !== 'panel') return;
  const canal = window.webkit?.messageHandlers?.quorvo;
  if (!canal || !document.documentElement) return;

  document.documentElement.setAttribute('data-quorvo-shell', '');

  const responder = (id, ok, valor, erro) => {
    document.dispatchEvent(
      new CustomEvent('quorvo-resposta', { detail: { id, ok, valor: valor ?? null, erro: erro ?? null } }),
    );
  };

  document.addEventListener('quorvo-pedido', (ev) => {
    const d = ev.detail;
    if (!d || typeof d !== 'object') return;
    const { id, cmd, args } = d;
    if (typeof id !== 'number' && typeof id !== 'string') return;
    let envio;
    try {
      envio = canal.postMessage({ cmd, args: args ?? {} });
    } catch {
      // Values that cannot be copied (functions, DOM nodes) in args.
      responder(id, false, null, 'pedido inválido');
      return;
    }
    envio.then(
      (valor) => responder(id, true, valor, null),
      (e) => responder(id, false, null, String(e?.message ?? e)),
    );
  });

  // Notices: the same commands, without an answer.
  document.addEventListener('quorvo-aviso', (ev) => {
    const d = ev.detail;
    if (!d || typeof d !== 'object') return;
    try {
      canal.postMessage({ cmd: d.cmd, args: d.args ?? {} }).catch(() => {});
    } catch {
      // values that cannot be copied: the notice is dropped
    }
  });
})();

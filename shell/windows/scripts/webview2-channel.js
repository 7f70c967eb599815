// The shell's message channel under WebView2, in the form the bridge and the
// link opener use under WebKitGTK (window.webkit.messageHandlers.quorvo,
// whose postMessage answers with a promise), so that the same two scripts
// serve both systems. Added before them, for the top frame of the carried
// document only; the shell answers {id, ok, valor, erro} for each {id, cmd,
// args} and drops messages from any other document. Frames get no channel.
(() => {
  if (window !== window.top || location.protocol !== 'app:' || location.host !== 'panel') return;
  const webview = window.chrome?.webview;
  if (!webview || window.webkit) return;

  const pendentes = new Map();
  let proximo = 1;

  webview.addEventListener('message', (ev) => {
    const r = ev.data;
    if (!r || typeof r !== 'object') return;
    const pendente = pendentes.get(r.id);
    if (!pendente) return;
    pendentes.delete(r.id);
    if (r.ok) pendente.resolve(r.valor ?? null);
    else pendente.reject(new Error(String(r.erro ?? 'falha do shell')));
  });

  const quorvo = Object.freeze({
    // Throws at once for values that cannot be copied, as WebKit's does.
    postMessage(mensagem) {
      const id = proximo++;
      webview.postMessage({ id, cmd: mensagem?.cmd, args: mensagem?.args ?? {} });
      return new Promise((resolve, reject) => pendentes.set(id, { resolve, reject }));
    },
  });
  Object.defineProperty(window, 'webkit', {
    value: Object.freeze({ messageHandlers: Object.freeze({ quorvo }) }),
    writable: false,
    configurable: false,
  });
})();

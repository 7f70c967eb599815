// Opens external links with the system's default handler: a click on a link
// that targets a new window (or is made with Ctrl or Shift), with an http:,
// https:, mailto: or tel: address, goes to the shell instead of the web view.
// Runs in the shell's isolated world of the top frame; the shell checks the
// scheme again before opening anything.
(() => {
  if (location.protocol !== 'app:' || location.host !== 'panel') return;
  const canal = window.webkit?.messageHandlers?.quorvo;
  if (!canal) return;
  const ESQUEMAS = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  const primeiroLink = (ev) => {
    for (const alvo of ev.composedPath()) {
      if (alvo instanceof HTMLAnchorElement || alvo instanceof HTMLAreaElement) return alvo;
    }
    return null;
  };

  window.addEventListener('click', (ev) => {
    if (ev.defaultPrevented || ev.button !== 0 || ev.metaKey || ev.altKey) return;
    const link = primeiroLink(ev);
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !ev.ctrlKey && !ev.shiftKey) return;
    let endereco;
    try {
      endereco = new URL(link.href);
    } catch {
      return;
    }
    if (!ESQUEMAS.has(endereco.protocol)) return;
    ev.preventDefault();
    canal.postMessage({ cmd: 'link.abrir', args: { url: endereco.href } }).catch((e) => {
      console.warn(`[shell] link não aberto: ${e?.message ?? e}`);
    });
  });
})();

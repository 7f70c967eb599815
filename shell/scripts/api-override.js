// --api-base: the server address for this run only. Runs in the page's own
// world of the top frame, before the document's scripts; the document's
// base-address lookup takes this value before anything stored. Nothing is
// written to storage, so a later run without the option is unaffected.
(url) => {
  Object.defineProperty(globalThis, 'QUORVO_API_BASE', {
    value: url,
    writable: false,
    configurable: false,
    enumerable: false,
  });
}

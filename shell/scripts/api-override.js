// --api-base: the same effect as the document's PAINEL_DEBUG.setUrl, applied
// before the document's scripts run. The shell calls this function with the
// address given on its command line.
(url) => {
  try {
    localStorage.setItem('painel_url_override', url);
  } catch (e) {
    console.warn(`[shell] --api-base não aplicado: ${e?.message ?? e}`);
  }
}

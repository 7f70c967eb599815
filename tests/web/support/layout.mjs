// Drives the layout from a test: puts a panel configuration (the defaults with
// the given members replaced) and a settings record in the controller's state
// and runs renderAppStyles, the way renderTudo does.

/**
 * @param {import('playwright-core').Page} pagina
 * @param {object} [painel] members replacing the defaults
 * @param {object} [config] settings record members (templateOverride…)
 */
export async function aplicarLayout(pagina, painel = {}, config = {}) {
  await pagina.evaluate(async ({ painel, config }) => {
    const { PAINEL_DEFAULT } = await import('./lib/config.js');
    const app = globalThis.PAINEL;
    app.state.painel = { ...PAINEL_DEFAULT, ...painel };
    app.state.config = { ...(app.state.config ?? {}), ...config };
    app.renderAppStyles();
  }, { painel, config });
}

/** Computed style properties of the first element matching each selector. */
export async function estilos(pagina, seletor, props) {
  return pagina.evaluate(({ seletor, props }) => {
    const el = document.querySelector(seletor);
    if (!el) return null;
    const cs = getComputedStyle(el);
    return Object.fromEntries(props.map((p) => [p, cs.getPropertyValue(p)]));
  }, { seletor, props });
}

/** Representative queue cards and history items, for styling checks. */
export async function preencherRegioes(pagina) {
  await pagina.evaluate(() => {
    document.getElementById('scroll-fila').innerHTML = `
      <div class="card risco-vermelho" data-id="1"><div class="card-pos">1</div>
        <div class="card-info"><div class="card-nome">MARIA APARECIDA DOS SANTOS<span class="idoso-badge"><i class="fas fa-star"></i> 72a</span></div>
        <div class="card-detalhes"><span><i class="fas fa-clock"></i> 12min</span><span>· 72a</span><span>· VERMELHO</span></div></div>
        <div class="card-direita"><div class="status-tag bg-amarelo">AGUARDANDO</div></div></div>`;
    document.getElementById('history-track').innerHTML = `
      <div class="history-item"><div class="hist-nome">JOÃO PEREIRA</div><div class="hist-destino">CONSULTÓRIO 2</div><div class="hist-time">há 5min</div></div>`;
  });
}

/* global PAINEL */
// Start-up of the controller: the four start modes, what each loads and in
// which order, and that start-up waits for the password.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptLinhaDoTempo, fimDoInicio, gravarPedidos, nomePedido, scriptShell, RELOGIO_PARADO } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

const API = 'http://nuvem.test';
const PAINEL_SALA = { nome: 'Recepção', unidade_saude: 'UBS Centro', intervalo_atualizacao_ms: 2000, url_slug: 'sala' };

function responderPadrao(corpo) {
  if (corpo.acao === 'OBTER_PAINEL_CONFIG') return { success: true, painel: PAINEL_SALA };
  if (corpo.acao === 'LER_DADOS_PAINEL' && corpo.tipo === 'UNIDADES') return { success: true, data: [{ no_unidade_saude: 'UBS Centro' }] };
  return { success: true, data: [] };
}

/**
 * Opens the panel with the clock paused, so only the start mode (and no
 * timer tick) draws and asks the cloud.
 */
async function abrir({ query = '', armazenamento = {}, shell } = {}) {
  let pedidos;
  const aberto = await suite.abrir({
    api: API,
    query,
    armazenamento,
    agora: RELOGIO_PARADO,
    scripts: [scriptLinhaDoTempo(), ...(shell ? [scriptShell(shell)] : [])],
    antes: async (p) => { pedidos = await gravarPedidos(p, responderPadrao); },
  });
  return { ...aberto, pedidos };
}

const v6 = (o) => JSON.stringify({ slug: null, monitorId: null, unidadeNome: null, user: null, painelUrlSlug: null, ...o });

test('address parameters: the panel configuration, one refresh, a render; nothing stored, no unit list', async (t) => {
  for (const query of ['?cliente=demo&painel=sala', '?slug=demo&p=sala', '?cliente=&slug=demo&painel=sala']) {
    await t.test(query, async () => {
      const { contexto, pagina, pedidos } = await abrir({ query, armazenamento: { painel_v6: v6({ slug: 'outro', user: 'op', painelUrlSlug: 'x' }) } });
      const seq = await fimDoInicio(pagina, 2);
      assert.deepEqual(seq, ['render', 'configuração', 'atualização', 'render']);
      assert.deepEqual(pedidos.filter((p) => p.acao === 'OBTER_PAINEL_CONFIG').map((p) => [p.slug, p.url_slug]), [['demo', 'sala']]);
      assert.equal(pedidos.some((p) => p.acao === 'LOGIN_PAINEL' || p.tipo === 'UNIDADES'), false);
      const r = await pagina.evaluate(() => ({
        titulo: document.title,
        cabecalho: document.getElementById('painel-nome').textContent,
        armazenado: localStorage.getItem('painel_v6'),
        config: globalThis.__painel.config(),
        overlay: globalThis.__painel.overlay().aberto,
      }));
      assert.equal(r.titulo, 'Recepção · UBS Centro');
      assert.equal(r.cabecalho, 'Recepção', 'the last render draws the configuration');
      assert.equal(r.armazenado, v6({ slug: 'outro', user: 'op', painelUrlSlug: 'x' }), 'the address parameters are not stored');
      assert.equal(r.config.slug, 'demo');
      assert.equal(r.config.painelUrlSlug, 'sala');
      assert.equal(r.config.user, 'op', 'the user stays as read');
      assert.equal(r.overlay, false);
      await contexto.close();
    });
  }
});

test('stored tenant and panel: configuration, then units, then one refresh, then a render', async () => {
  const { contexto, pagina, pedidos } = await abrir({ armazenamento: { painel_v6: v6({ slug: 'demo', user: 'op', painelUrlSlug: 'sala' }) } });
  const seq = await fimDoInicio(pagina, 2);
  assert.deepEqual(seq, ['render', 'configuração', 'unidades', 'atualização', 'render']);
  assert.deepEqual(pedidos.map(nomePedido).filter((n) => n === 'OBTER_PAINEL_CONFIG' || n.endsWith(':UNIDADES')), ['OBTER_PAINEL_CONFIG', 'LER_DADOS_PAINEL:UNIDADES']);
  const r = await pagina.evaluate(() => ({
    overlay: globalThis.__painel.overlay().aberto, unidades: globalThis.__painel.overlay().unidades, titulo: document.title,
    cabecalho: document.getElementById('painel-nome').textContent,
  }));
  assert.equal(r.overlay, false);
  assert.deepEqual(r.unidades, [{ no_unidade_saude: 'UBS Centro' }]);
  assert.equal(r.titulo, 'Recepção · UBS Centro');
  assert.equal(r.cabecalho, 'Recepção');
  await contexto.close();
});

test('stored tenant only (or a single address parameter): units, one refresh, a render; no configuration request', async (t) => {
  for (const query of ['', '?cliente=demo', '?painel=sala', '?cliente=demo&painel=']) {
    await t.test(query || 'no parameters', async () => {
      const { contexto, pagina, pedidos } = await abrir({ query, armazenamento: { painel_v6: v6({ slug: 'demo', user: 'op' }) } });
      const seq = await fimDoInicio(pagina, 2);
      assert.deepEqual(seq, ['render', 'unidades', 'atualização', 'render']);
      assert.equal(pedidos.some((p) => p.acao === 'OBTER_PAINEL_CONFIG'), false);
      assert.equal(await pagina.evaluate(() => globalThis.__painel.config().slug), 'demo');
      await contexto.close();
    });
  }
});

test('nothing stored: the overlay opens on the configuration tab for a first login; no list is loaded', async (t) => {
  for (const [nome, armazenamento] of [['no record', {}], ['text that is not JSON', { painel_v6: '{quebrado' }], ['a JSON list', { painel_v6: '[]' }]]) {
    await t.test(nome, async () => {
      const { contexto, pagina, pedidos } = await abrir({ armazenamento });
      await fimDoInicio(pagina, 1);
      await pagina.waitForFunction(() => globalThis.__painel.overlay().aberto === true);
      const r = await pagina.evaluate(() => ({
        aba: globalThis.__painel.overlay().aba, linha: globalThis.__linha, iniciado: globalThis.PAINEL.iniciado(),
        senha: globalThis.__painel.config().pass,
      }));
      assert.equal(r.aba, 'config');
      assert.deepEqual(r.linha, ['desenho'], 'one full render, no request');
      assert.equal(r.iniciado, true);
      assert.equal(r.senha, null);
      assert.deepEqual(pedidos, []);
      // The start-up's body focus (200 ms on) leaves the open overlay's user field alone.
      assert.equal(await pagina.evaluate(() => document.activeElement?.id), 'login-user');
      await pagina.clock.runFor(1000);
      assert.equal(await pagina.evaluate(() => document.activeElement?.id), 'login-user');
      await contexto.close();
    });
  }
});

test('start-up waits for the password read from the shell', async () => {
  let pedidos;
  const { contexto, pagina } = await suite.abrir({
    api: API,
    armazenamento: { __cofre: 's3nh4', painel_v6: v6({ slug: 'demo', user: 'op' }) },
    scripts: [scriptLinhaDoTempo(), scriptShell({ calado: ['senha.ler'] })],
    antes: async (p) => { pedidos = await gravarPedidos(p, responderPadrao); },
  });
  // The document has loaded and asked for the password: start-up waits for the answer.
  await pagina.waitForFunction(() => document.readyState === 'complete' && globalThis.__pedidosShell.length > 0);
  assert.deepEqual(await pagina.evaluate(() => ({
    iniciado: globalThis.PAINEL.iniciado(), linha: globalThis.__linha, pedidos: globalThis.__pedidosShell.map((p) => p.cmd),
  })), { iniciado: false, linha: [], pedidos: ['senha.ler'] });
  assert.deepEqual(pedidos, []);
  await pagina.evaluate(() => globalThis.__responderCalados('s3nh4'));
  await pagina.waitForFunction(() => globalThis.PAINEL.iniciado() && globalThis.__linha.includes('desenho'));
  assert.equal(await pagina.evaluate(() => globalThis.__painel.config().pass), 's3nh4');
  await contexto.close();
});

// The operations a person at the developer console (and a test) calls on
// `PAINEL` by name.
const OPERACOES_PAINEL = [
  // settings record and panel configuration
  'autenticado', 'carregarPainelConfig', 'recarregarPainelConfig',
  // start-up, timers and keyboard
  'init', 'bindEvents', 'reaplicarTimerAtualizacao', 'abrirConfig', 'fecharConfig',
  // log
  'addLog', 'renderLogs',
  // environment and network
  'apiBaseAtual', 'aplicarAmbiente', 'httpPost', 'carregarUnidades', 'carregarPaineis',
  // attendances and the waiting queue
  'atualizarDados', 'listaOrdenada', 'filtroRelaxado', 'stats', 'diagnostico',
  // calls, destination and the announcement
  'detectarNovasChamadas', 'processarFilaAudio', 'salvarHistoricoVisual', 'obterDestino',
  'executarVoz', 'carregarRegrasVozCbo', 'matchRegraVozCbo', 'aplicarTemplateVoz',
  'frasarComparecimento', 'mostrarFullscreenChamada', 'ocultarFullscreenChamada',
  // regions and their display helpers
  'renderTudo', 'renderHeader', 'iniciarRelogio', 'renderContador', 'renderSyncIndicator',
  'renderChamadaAtual', 'renderFila', 'renderHistorico', 'tempoEspera', 'relativeTime',
  'statusCurto', 'ehGestante', 'classeRisco', 'classeTag',
  // layout and video
  'templateValido', 'computarGridLayout', 'renderAppStyles', 'renderVideo', 'urlYoutube',
  'mutarTransmissao',
  // settings overlay, diagnosis and API tester
  'renderOverlay', 'fazerLogin', 'aplicarPainelEscolhido', 'salvarConfig', 'resetLogin',
  'recarregarTudo', 'renderDiag', 'testarApi',
];

test('every named operation of the controller is a function on PAINEL, the helpers answering as the regions draw', async () => {
  const { contexto, pagina } = await suite.abrir({ api: API, agora: RELOGIO_PARADO });
  await pagina.waitForFunction(() => globalThis.PAINEL !== undefined);
  const r = await pagina.evaluate((nomes) => ({
    faltam: nomes.filter((n) => typeof PAINEL[n] !== 'function'),
    espera: PAINEL.tempoEspera({ dt_inicio: new Date(globalThis.__painel.agora() - 7 * 60000).toISOString() }),
    idade: PAINEL.relativeTime(globalThis.__painel.agora() - 5 * 60000),
    status: PAINEL.statusCurto('em escuta'),
    risco: PAINEL.classeRisco({ classificacao_risco: 'Vermelho' }),
    frase: PAINEL.frasarComparecimento('Sala 3'),
    modelo: PAINEL.aplicarTemplateVoz('{nome}, {destino}', { nome: 'Ana', destino: 'Sala 3' }),
    template: PAINEL.templateValido('minimal'),
  }), OPERACOES_PAINEL);
  assert.deepEqual(r, {
    faltam: [], espera: '7min', idade: 'há 5min', status: 'EM TRIAGEM', risco: 'risco-vermelho',
    frase: 'comparecer à Sala 3', modelo: 'Ana, Sala 3', template: true,
  });
  await contexto.close();
});

/* global PAINEL */
// The screen is drawn once per change: a login draws the overlay only when
// what it shows changes, a save restarts the refresh timer once, a refresh
// leaves a hidden logs tab alone, a refresh with the same records builds no
// node at all, and one changed record replaces its own card only.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gravarPedidos, RELOGIO_PARADO } from './support/controlador.mjs';
import { atendimento, configArmazenada, esperarSync } from './support/painel-parado.mjs';
import { entrar } from './support/operador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

/** A cloud with one tenant, one unit, one panel (refreshing every `intervalo` ms) and `atendimentos`. */
function nuvem({ atendimentos = [], intervalo = 2000 } = {}) {
  const estado = { atendimentos, intervalo };
  const responder = (c) => {
    if (c?.acao === 'LOGIN_PAINEL') return { success: true, slug: 'demo' };
    if (c?.acao === 'LISTAR_PAINEIS') return { success: true, paineis: [{ url_slug: 'sala', nome: 'Sala' }] };
    if (c?.acao === 'OBTER_PAINEL_CONFIG') return { success: true, painel: { nome: 'Sala', intervalo_atualizacao_ms: estado.intervalo } };
    if (c?.acao === 'LER_DADOS_PAINEL' && c.tipo === 'UNIDADES') return { success: true, data: [{ no_unidade_saude: 'UBS Centro' }] };
    if (c?.acao === 'LER_DADOS_PAINEL' && c.tipo === 'ATENDIMENTOS') return { success: true, data: estado.atendimentos };
    return { success: false };
  };
  return { estado, responder };
}

async function abrir({ armazenamento = {}, ...opcoes } = {}) {
  const n = nuvem(opcoes);
  const aberto = await suite.abrir({
    api: 'http://nuvem.test', agora: RELOGIO_PARADO, armazenamento, antes: (p) => gravarPedidos(p, n.responder),
  });
  return { ...aberto, nuvem: n.estado };
}

/**
 * From now on, records what the overlay shows after each batch of changes
 * made to it: its visible text, and which controls are disabled.
 */
function seguirOverlay(pagina) {
  return pagina.evaluate(() => {
    globalThis.__overlay = [];
    const overlay = document.getElementById('overlay-config');
    const retrato = () => JSON.stringify([overlay.innerText,
      [...overlay.querySelectorAll('button, select, input')].map((c) => c.disabled)]);
    new MutationObserver(() => globalThis.__overlay.push(retrato()))
      .observe(overlay, { subtree: true, childList: true, attributes: true, characterData: true });
  });
}

test('one login draws the overlay once per visible change', async () => {
  const { contexto, pagina } = await abrir();
  await pagina.waitForSelector('#bloco-login', { state: 'visible' });
  await seguirOverlay(pagina);
  await entrar(pagina, 'ana', 'segredo');
  await pagina.waitForFunction(() => !globalThis.__painel.overlay().carregandoUnidades && !globalThis.__painel.overlay().carregandoPaineis);
  const retratos = await pagina.evaluate(() => globalThis.__overlay);
  assert.ok(retratos.length >= 2, 'the login is seen: ENTRANDO..., then the logged-in block');
  const repetidos = retratos.filter((r, i) => i > 0 && r === retratos[i - 1]);
  assert.deepEqual(repetidos, [], 'every draw of the overlay shows something new');
  assert.match(retratos.at(-1), /demo/);
  await contexto.close();
});

test('one save restarts the refresh timer once, whether or not the panel brings a new interval', async (t) => {
  for (const [caso, novo] of [['same interval', 5000], ['new interval', 7000]]) {
    await t.test(caso, async () => {
      const { contexto, pagina, consola, nuvem: n } = await abrir({ intervalo: 5000 });
      await entrar(pagina, 'ana', 'segredo');
      await pagina.waitForSelector('#cfg-painel option[value="sala"]', { state: 'attached' });
      // Choosing the panel applies its configuration at once, its interval with it.
      await pagina.selectOption('#cfg-painel', 'sala');
      await pagina.waitForFunction(() => globalThis.__painel.painel().intervalo_atualizacao_ms === 5000);
      const reinicios = () => consola.filter((l) => l.startsWith('⏱  Painel atualiza dados a cada'));
      const antes = reinicios().length;
      n.intervalo = novo;
      await pagina.click('#btn-salvar');
      await pagina.waitForFunction(() => !globalThis.__painel.overlay().aberto);
      await pagina.waitForFunction(() => {
        const { iniciadas, aplicada } = PAINEL.contagemAtualizacoes();
        return iniciadas === aplicada && globalThis.__painel.sync() === 'ok';
      });
      await pagina.waitForFunction(() => document.querySelector('#overlay-config').style.display === 'none');
      assert.deepEqual(reinicios().slice(antes), [`⏱  Painel atualiza dados a cada ${novo}ms`]);
      await contexto.close();
    });
  }
});

/** Counts, from now on, the nodes the page creates and the nodes added to or removed from the document. */
function contarNos(pagina) {
  return pagina.evaluate(() => {
    const c = { criados: 0, mudancas: [] };
    globalThis.__nos = c;
    for (const [alvo, nome] of [[Document.prototype, 'createElement'], [Document.prototype, 'createTextNode'],
      [Document.prototype, 'createDocumentFragment'], [Node.prototype, 'cloneNode']]) {
      const original = alvo[nome];
      alvo[nome] = function (...args) {
        c.criados++;
        return original.apply(this, args);
      };
    }
    const descrever = (n) => (n.nodeType === 1 ? n.dataset.id ?? n.className : '#text');
    c.registrar = (registros) => {
      for (const r of registros) {
        const onde = r.target.id || r.target.className;
        for (const n of r.addedNodes) c.mudancas.push(`+ ${onde} ${descrever(n)}`);
        for (const n of r.removedNodes) c.mudancas.push(`- ${onde} ${descrever(n)}`);
      }
    };
    c.observador = new MutationObserver(c.registrar);
    c.observador.observe(document.body, { subtree: true, childList: true });
  });
}

const lerContagem = (pagina) => pagina.evaluate(() => {
  const c = globalThis.__nos;
  c.registrar(c.observador.takeRecords());
  return { criados: c.criados, mudancas: c.mudancas };
});

test('a refresh with the same records builds no node; one changed record replaces its card only; the hidden logs tab is left alone', async () => {
  const atendimentos = Array.from({ length: 40 }, (_, i) => atendimento(i + 1, { prioridade_risco: (i % 3) + 1 }));
  const { contexto, pagina, nuvem: n } = await abrir({ atendimentos, armazenamento: { painel_v6: configArmazenada() } });
  await esperarSync(pagina);
  await pagina.waitForFunction(() => document.querySelectorAll('#scroll-fila [data-id]').length === 40);
  // A full log keeps its badge at 100, so the refresh's own log line changes no text.
  await pagina.evaluate(() => { for (let i = 0; i < 100; i++) PAINEL.addLog('TESTE', `linha ${i}`, 'info'); });

  await contarNos(pagina);
  await pagina.evaluate(() => PAINEL.atualizarDados());
  const igual = await lerContagem(pagina);
  assert.deepEqual(igual, { criados: 0, mudancas: [] }, 'the same records: nothing built, nothing moved');
  assert.equal(await pagina.evaluate(() => globalThis.__painel.logs()[0].area), 'SYNC', 'the refresh was logged');

  // One attendance gets a new name: its card, and only it, is replaced.
  const alterados = atendimentos.map((a) => (a.id_atendimento === 7 ? { ...a, nome_paciente: 'Paciente Sete' } : a));
  await pagina.evaluate(() => { globalThis.__nos.mudancas.length = 0; });
  n.atendimentos = alterados;
  await pagina.evaluate(() => PAINEL.atualizarDados());
  const { mudancas } = await lerContagem(pagina);
  assert.deepEqual(mudancas.sort(), ['+ scroll-fila 7', '- scroll-fila 7']);
  assert.equal(await pagina.locator('#scroll-fila [data-id="7"] .card-nome').textContent(), 'Paciente Sete');

  // Shown, the logs tab has the refreshes' lines.
  await pagina.keyboard.press('F2');
  await pagina.click('.tab-btn[data-tab="logs"]');
  await pagina.waitForSelector('#logs-container .log-line');
  assert.match(await pagina.locator('#logs-container .log-line').first().textContent(), /\[SYNC\]/);
  await contexto.close();
});

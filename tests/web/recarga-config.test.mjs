// The configuration reload every minute against the cloud stand-in: an
// unchanged transmission keeps playing in the same element, a changed one is
// rebuilt; a reload that gets no readable answer keeps the configuration in
// force, and a readable answer that refuses the panel or has no configuration
// for it (or none loaded yet) gives the defaults.
/* global PAINEL */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { esperarSync, configArmazenada, atendimento } from './support/painel-parado.mjs';
import { assentar } from './support/sincronia.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';
import { reterPedidos } from './support/retencao.mjs';
import { LIMITE_PEDIDO_MS } from '../../panel/lib/http.js';

const AGORA = new Date(2026, 11, 15, 9, 0, 0).getTime();
const pular = semNuvem ?? false;
const suite = suiteComNuvem();

const VIDEO = 'vila-nova-video';
const YOUTUBE = 'https://youtu.be/dQw4w9WgXcQ';
// A frame page that records the sound commands it receives.
const QUADRO = '<!DOCTYPE html><script>window.__msgs=[];addEventListener("message",(e)=>__msgs.push(e.data))</script>';

// The test's own storage seeding also runs in stub frames, which may not read storage.
const doPainel = (erros) => erros.filter((e) => !/sessionStorage/.test(e.message));

/** Changes members of a panel of the demo tenant (the stand-in is reset with it). */
async function mudarPainel(urlSlug, campos) {
  const cenario = await suite.nuvem.controle('GET', 'scenario');
  const painel = cenario.clientes.find((c) => c.slug === 'demo').paineis.find((p) => p.url_slug === urlSlug);
  Object.assign(painel, campos);
  const r = await suite.nuvem.controle('POST', 'scenario', cenario);
  assert.equal(r.ok, true, JSON.stringify(r));
}

/** Opens the panel with the chosen panel stored; videos and frames of other hosts are stubbed. */
async function abrir(painelUrlSlug) {
  const aberto = await suite.abrir({
    api: suite.nuvem.base,
    agora: AGORA,
    armazenamento: { painel_v6: configArmazenada({ painelUrlSlug }) },
    antes: (p) => p.route(/^https?:\/\/(?!127\.0\.0\.1)/, (r) => r.fulfill({ contentType: 'text/html', body: QUADRO })),
  });
  const { pagina } = aberto;
  await pagina.waitForFunction(() => globalThis.__painel.cargaPainel() !== null);
  await esperarSync(pagina);
  // Counts finished reloads, so a test can wait for the one it started: each
  // load of the configuration leaves a new record of what it did.
  await pagina.evaluate(() => {
    globalThis.__recargas = 0;
    let vista = globalThis.__painel.cargaPainel();
    globalThis.__contarRecargas = () => {
      const agora = globalThis.__painel.cargaPainel();
      if (agora !== vista) globalThis.__recargas++;
      vista = agora;
      return globalThis.__recargas;
    };
  });
  return aberto;
}

// Per page: how long ago, on its clock, the last configuration reload fired.
const desdeRecarga = new WeakMap();

/**
 * Runs the clock to the next configuration reload (which comes at the end of
 * that run, so no later timer ends its request early), then, for a request
 * the cloud holds, on past the request time limit; and waits until the reload
 * is done.
 */
async function recarregar(pagina, { retida = false } = {}) {
  const antes = await pagina.evaluate(() => globalThis.__contarRecargas());
  await pagina.clock.runFor(60000 - (desdeRecarga.get(pagina) ?? 0));
  desdeRecarga.set(pagina, 0);
  if (retida) {
    await pagina.clock.runFor(LIMITE_PEDIDO_MS + 1000);
    desdeRecarga.set(pagina, LIMITE_PEDIDO_MS + 1000);
  }
  await pagina.waitForFunction((n) => globalThis.__contarRecargas() > n, antes);
  await assentar(pagina);
}

/** The transmission element, marked so a later look can tell whether it is the same one. */
const marcarVideo = (pagina) => pagina.evaluate(() => {
  const e = document.querySelector('#video-container > *');
  if (e) e.__marca = 'primeiro';
  return e ? e.tagName.toLowerCase() : null;
});

const lerVideo = (pagina) => pagina.evaluate(() => {
  const e = document.querySelector('#video-container > *');
  if (!e) return null;
  return {
    tag: e.tagName.toLowerCase(),
    mesmo: e.__marca === 'primeiro',
    src: e.tagName === 'VIDEO' ? e.querySelector('source').src : e.src,
    mudo: e.tagName === 'VIDEO' ? e.muted : null,
  };
});

test('an unchanged transmission survives five reloads as the same element; a changed address rebuilds it', { skip: pular }, async () => {
  // [kind, panel members, element]
  const casos = [
    ['MP4 with sound', { video_tipo: 'MP4', som_transmissao: 1 }, 'video'],
    ['YouTube', { video_tipo: 'YOUTUBE', video_url: YOUTUBE, som_transmissao: 1 }, 'iframe'],
  ];
  for (const [caso, campos, tag] of casos) {
    await mudarPainel(VIDEO, campos);
    // No call to announce: the sound commands seen are the test's own.
    await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: [] });
    const { pagina, contexto, erros } = await abrir(VIDEO);
    assert.equal(await marcarVideo(pagina), tag, caso);
    const inicio = await lerVideo(pagina);
    for (let i = 1; i <= 5; i++) {
      await recarregar(pagina);
      assert.deepEqual(await lerVideo(pagina), { ...inicio, mesmo: true }, `${caso}: reload ${i}`);
    }
    const recargas = await pagina.evaluate(() => globalThis.__contarRecargas());
    assert.equal(recargas, 5, caso);

    // The announcement's mute and restore reach the kept element, also across a reload.
    if (tag === 'video') {
      await pagina.evaluate(() => PAINEL.mutarTransmissao(true));
      await recarregar(pagina);
      assert.deepEqual(await lerVideo(pagina), { ...inicio, mudo: true }, `${caso}: muted across a reload`);
      await pagina.evaluate(() => PAINEL.mutarTransmissao(false));
      assert.equal((await lerVideo(pagina)).mudo, false, `${caso}: sound back`);
    } else {
      await pagina.frameLocator('#video-container iframe').locator('script').waitFor({ state: 'attached' });
      const quadro = pagina.frames().find((f) => f.url().includes('youtube.com/embed'));
      await pagina.evaluate(() => PAINEL.mutarTransmissao(true));
      await recarregar(pagina);
      await pagina.evaluate(() => PAINEL.mutarTransmissao(false));
      await quadro.waitForFunction(() => window.__msgs.length === 2);
      assert.deepEqual(await quadro.evaluate(() => window.__msgs.map((m) => JSON.parse(m).func)), ['mute', 'unMute'], caso);
    }

    const outro = tag === 'video' ? 'https://cdn.test/outro.mp4' : 'https://youtu.be/aaaaaaaaaaa';
    await mudarPainel(VIDEO, { video_url: outro });
    await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: [] });
    await recarregar(pagina);
    const depois = await lerVideo(pagina);
    assert.equal(depois.mesmo, false, `${caso}: rebuilt`);
    assert.ok(depois.src.startsWith(outro) || depois.src.includes('/embed/aaaaaaaaaaa'), depois.src);
    assert.deepEqual(doPainel(erros), []);
    await contexto.close();
  }
  await suite.nuvem.controle('POST', 'reset');
});

/** What the configuration in force shows: colours, layout, video, unit filter. */
const retrato = (pagina) => pagina.evaluate(() => {
  const app = document.getElementById('app');
  const video = document.querySelector('#video-container > *');
  return {
    primaria: app.style.getPropertyValue('--primary'),
    layout: app.getAttribute('data-layout'),
    video: video ? (video.__marca === 'primeiro' ? 'o mesmo' : 'outro') : 'nenhum',
    unidade: document.getElementById('painel-unidade').textContent,
    fila: [...document.querySelectorAll('#scroll-fila [data-id]')].map((e) => e.dataset.id),
    titulo: document.title,
  };
});

const diagConfig = (pagina) => pagina.evaluate(() => {
  PAINEL.renderDiag();
  return document.getElementById('diag-config').textContent;
});

test('a reload without a readable answer keeps the configuration in force; a refusal or a panel without configuration gets the defaults', { skip: pular }, async () => {
  await suite.nuvem.controle('POST', 'reset');
  await suite.nuvem.controle('POST', 'atendimentos', {
    slug: 'demo',
    atendimentos: [atendimento(1, { unidade_saude: 'UBS Vila Nova' }), atendimento(2, { unidade_saude: 'UBS Centro' })],
  });
  const { pagina, contexto, erros, consola } = await abrir(VIDEO);
  await marcarVideo(pagina);
  const carregado = await retrato(pagina);
  assert.deepEqual(carregado, {
    primaria: '#4a148c', layout: 'SPLIT', video: 'o mesmo', unidade: 'UBS Vila Nova', fila: ['1'],
    titulo: 'UBS Vila Nova — Sala de espera · UBS Vila Nova',
  });
  assert.match(await diagConfig(pagina), /^carregada do servidor às \d\d:\d\d:\d\d$/);

  const config = { acao: 'OBTER_PAINEL_CONFIG' };
  // [fault of the configuration request, what the log line names]
  const casos = [
    ['server unreachable (connection dropped)', { modo: 'derrubar' }, /Failed to fetch|network/i],
    ['no answer within the time limit', 'retida', /tempo esgotado/],
    ['a body that is not JSON', { modo: 'nao_json' }, /JSON|Unexpected/],
    ['an empty body', { modo: 'vazio' }, /JSON|Unexpected/],
    ['the JSON null', { modo: 'null' }, /resposta vazia/],
  ];
  for (const [caso, falha, motivo] of casos) {
    const retida = falha === 'retida';
    const retencao = retida ? await reterPedidos(pagina, (c) => c?.acao === config.acao) : null;
    if (!retida) await suite.nuvem.controle('POST', 'falhas', { falhas: [{ ...config, ...falha }] });
    await recarregar(pagina, { retida });
    await suite.nuvem.controle('DELETE', 'falhas');
    await retencao?.soltar();
    assert.deepEqual(await retrato(pagina), carregado, caso);
    const linha = await pagina.evaluate(() => globalThis.__painel.logs().find((l) => l.area === 'CONFIG'));
    assert.equal(linha?.tipo, 'warn', caso);
    assert.match(linha.msg, /^⚠️ Recarga da configuração do painel falhou \(.+\); mantida a configuração em vigor \(carregada às \d\d:\d\d:\d\d\)$/, caso);
    assert.match(linha.msg, motivo, caso);
    assert.match(await diagConfig(pagina), /^mantida a carregada às \d\d:\d\d:\d\d; a recarga das \d\d:\d\d:\d\d falhou: /, caso);
  }

  // The cloud answers, readably, that it does not find the panel or has no
  // configuration for it: the defaults, and the title stays. Each case starts
  // from the panel's own configuration, loaded again.
  const PADRAO = {
    primaria: '#0d47a1', layout: 'HORIZONTAL', video: 'nenhum', unidade: 'Todas as unidades', fila: ['1', '2'],
    titulo: carregado.titulo,
  };
  // [answer, diagnosis line]; each writes the console's "Painel não encontrado:" line.
  const recusas = [
    ['success false', { modo: 'success_false' }, /^padrão: a carga das \d\d:\d\d:\d\d falhou: /],
    ['HTTP 500 with a JSON error', { modo: 'status', status: 500 }, /^padrão: a carga das .* falhou: Erro interno simulado$/],
    ['no configuration', { modo: 'sem_membros' }, /^padrão: o servidor não tem configuração para este painel$/],
  ];
  for (const [caso, falha, diagnostico] of recusas) {
    await recarregar(pagina);
    assert.equal((await retrato(pagina)).layout, 'SPLIT', caso);
    consola.length = 0;
    await suite.nuvem.controle('POST', 'falhas', { falhas: [{ ...config, ...falha }] });
    await recarregar(pagina);
    await suite.nuvem.controle('DELETE', 'falhas');
    assert.deepEqual(await retrato(pagina), PADRAO, caso);
    assert.ok(consola.some((l) => l.startsWith('Painel não encontrado:')), caso);
    assert.match(await diagConfig(pagina), diagnostico, caso);
  }

  // Nothing usable loaded since: a failed reload now leaves the defaults in force.
  await suite.nuvem.controle('DELETE', 'falhas');
  await suite.nuvem.controle('POST', 'falhas', { falhas: [{ ...config, modo: 'derrubar' }] });
  await recarregar(pagina);
  assert.equal((await retrato(pagina)).layout, 'HORIZONTAL');
  assert.match(await diagConfig(pagina), /^padrão: a carga das \d\d:\d\d:\d\d falhou: /);
  await suite.nuvem.controle('DELETE', 'falhas');
  assert.deepEqual(doPainel(erros), []);
  await contexto.close();
});

test('a panel whose first load fails starts with the defaults', { skip: pular }, async () => {
  await suite.nuvem.controle('POST', 'reset');
  await suite.nuvem.controle('POST', 'falhas', { falhas: [{ acao: 'OBTER_PAINEL_CONFIG', modo: 'nao_json' }] });
  const { pagina, contexto } = await abrir(VIDEO);
  const r = await retrato(pagina);
  assert.deepEqual([r.primaria, r.layout, r.video, r.unidade], ['#0d47a1', 'HORIZONTAL', 'nenhum', 'Todas as unidades']);
  assert.match(await diagConfig(pagina), /^padrão: a carga das \d\d:\d\d:\d\d falhou: /);
  await suite.nuvem.controle('DELETE', 'falhas');
  await contexto.close();
});

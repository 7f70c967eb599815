// Hostile values in every field the cloud sends and in the operator's
// inputs: nothing becomes markup or script, nothing throws out of a timer,
// and the panel keeps refreshing. Each round puts a different value of the
// table into each field (rotated), so every field meets every value.
/* global PAINEL */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptShell } from './support/controlador.mjs';
import { scriptFalaWeb } from './support/fala.mjs';
import { scriptFimAutomatico } from './support/fala-automatica.mjs';
import { abrirComFala, atendimento, avancarAte, avancarPara, detectar } from './support/anuncio.mjs';
import { assentar, ticks } from './support/sincronia.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';

const PWN = 'globalThis.__pwned=1';
const HOSTIS = [
  `<img src=x onerror="${PWN}">`,
  `"><script>${PWN}</script><b id="hostil">`,
  `' onmouseover='${PWN}' x='`,
  `javascript:${PWN}`,
  'A'.repeat(1000),
  'JOSÉ DA SILVA '.repeat(715),
  '\u202Eetnemlevon\u200B\u200D\u2066x\u2069',
  '👩‍⚕️🚑 𝔄𝔅𝔈 \u{1F600}',
  12345,
  { nome: '<b id="hostil">x</b>', toString: null },
  ['<i id="hostil">', 2],
];
const rodar = (k, j) => HOSTIS[(k + j) % HOSTIS.length];

const CAMPOS_ATENDIMENTO = ['nome_paciente', 'nome_profissional', 'cbo', 'status_extra', 'tipo_atendimento',
  'local_atendimento', 'classificacao_risco', 'destino', 'idade', 'dt_inicio', 'prioridade_risco'];
const CAMPOS_PAINEL = ['nome', 'unidade_saude', 'texto_rodape', 'logo_url', 'video_url', 'voz_chamada',
  'tamanho_fonte', 'layout', 'cor_primaria', 'cor_fundo', 'video_tipo'];

/** The demo tenant's data for round k: two attendances (one called now) and a panel, every field hostile. */
function cenarioHostil(cenario, k) {
  const t = cenario.clientes.find((c) => c.slug === 'demo');
  const registro = (id, status, desloc) => {
    const r = { id_atendimento: id, unidade_saude: 'UBS Centro', status_atendimento: status };
    CAMPOS_ATENDIMENTO.forEach((c, j) => { if (c !== 'status_extra') r[c] = rodar(k + desloc, j); });
    return r;
  };
  // The status itself hostile too, on a third record.
  const estranho = { id_atendimento: 900 + k, unidade_saude: rodar(k, 3), status_atendimento: rodar(k, 1), nome_paciente: rodar(k, 2) };
  t.atendimentos = [registro(100 + k, 'EM ATENDIMENTO', 0), registro(200 + k, 'AGUARDANDO', 3), estranho];
  const painel = t.paineis.find((p) => p.url_slug === 'recepcao-centro');
  CAMPOS_PAINEL.forEach((c, j) => { painel[c] = rodar(k, j); });
  painel.mostrar_video = 1;
  painel.css_custom = k % 2 ? `</style><script>${PWN}</script><style>` : rodar(k, 5);
  t.regras_voz = [{ cbo: rodar(k, 2), frase: `${JSON.stringify(rodar(k, 0))} {nome} {destino}` }, { cbo: rodar(k, 8), frase: rodar(k, 9) }];
  return { nome: cenario.nome, clientes: cenario.clientes };
}

/** Elements or attributes an injection would leave behind. */
const vestigios = (pagina) => pagina.evaluate(() => ({
  pwned: globalThis.__pwned ?? null,
  hostis: document.querySelectorAll('#hostil').length,
  scripts: [...document.scripts].filter((s) => !s.src).map((s) => s.textContent.slice(0, 80)),
  atributosOn: [...document.querySelectorAll('*')].flatMap((e) => [...e.attributes]
    .filter((a) => a.name.startsWith('on')).map((a) => `${e.tagName}[${a.name}]`)),
  // An image never runs a javascript: address; frames, links and media would.
  hrefsJs: [...document.querySelectorAll('[src]:not(img),[href]')]
    .filter((e) => /^\s*javascript:/i.test(e.getAttribute('src') ?? e.getAttribute('href') ?? ''))
    .map((e) => e.tagName),
}));

const suite = suiteComNuvem();

test('hostile values from the cloud in every field', { skip: semNuvem ?? false }, async () => {
  await suite.nuvem.controle('POST', 'reset');
  const original = await suite.nuvem.controle('GET', 'scenario');
  const v6 = JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: 'recepcao-centro' });
  const { contexto, pagina, erros } = await abrirComFala(suite, {
    nuvem: suite.nuvem.base,
    armazenamento: { painel_v6: v6, __cofre: 'demo123' },
    scripts: [scriptFalaWeb(), scriptFimAutomatico(), scriptShell()],
  });
  try {
    await assentar(pagina);
    const scriptsIniciais = (await vestigios(pagina)).scripts;
    // A phrase goes to the engine's voice, or to the shell when the engine has
    // none for the (hostile) language: count both.
    const falados = () => pagina.evaluate(() => globalThis.__fala.lista().length
      + globalThis.__pedidosShell.filter((p) => p.cmd === 'fala.falar').length);
    // The start-up refresh announces the demo's calls first: let them finish.
    for (let i = 0; i < 60 && await pagina.evaluate(() => globalThis.__painel.chamadas().fila.length > 0 || globalThis.__painel.chamadas().falando); i++) {
      await ticks(pagina, 1);
    }
    const faladosAntes = await falados();
    for (let k = 0; k < HOSTIS.length; k++) {
      const r = await suite.nuvem.controle('POST', 'scenario', cenarioHostil(structuredClone(original), k));
      assert.equal(r.ok, true, JSON.stringify(r));
      // Past the panel configuration's reload, with an announcement on the way.
      await ticks(pagina, 31);
      const antes = await pagina.evaluate(() => PAINEL.contagemAtualizacoes().aplicada);
      await ticks(pagina, 1);
      const depois = await pagina.evaluate(() => ({ seq: PAINEL.contagemAtualizacoes().aplicada, sync: globalThis.__painel.sync() }));
      assert.ok(depois.seq > antes, `round ${k}: refreshes go on`);
      assert.equal(depois.sync, 'ok', `round ${k}`);
      const v = await vestigios(pagina);
      assert.deepEqual({ ...v, scripts: v.scripts.length },
        { pwned: null, hostis: 0, scripts: scriptsIniciais.length, atributosOn: [], hrefsJs: [] }, `round ${k}`);
      assert.deepEqual(erros.map(String), [], `round ${k}`);
    }
    await ticks(pagina, 31);
    assert.equal(await falados() - faladosAntes, HOSTIS.length, "every round's call is announced");
  } finally {
    await contexto.close();
    await suite.nuvem.controle('POST', 'reset');
  }
});

test('hostile values in the operator inputs', { skip: semNuvem ?? false }, async () => {
  await suite.nuvem.controle('POST', 'reset');
  const { contexto, pagina, erros } = await abrirComFala(suite, {
    nuvem: suite.nuvem.base, scripts: [scriptFalaWeb(), scriptShell()],
  });
  try {
    await pagina.keyboard.press('0');
    const campos = await pagina.$$eval('#overlay-config input, #overlay-config textarea', (l) => l
      .filter((e) => e.id && !['checkbox', 'radio', 'range', 'color', 'file'].includes(e.type)).map((e) => `#${e.id}`));
    assert.ok(campos.length >= 2, `operator inputs found: ${campos}`);
    for (const valor of HOSTIS.filter((h) => typeof h === 'string')) {
      for (const c of campos) {
        if (await pagina.locator(c).isVisible()) await pagina.fill(c, valor);
      }
      await pagina.click('#btn-login');
      await pagina.waitForFunction(() => !globalThis.__painel.overlay().logando);
      await pagina.clock.runFor(3000);
      const v = await vestigios(pagina);
      assert.equal(v.pwned, null);
      assert.equal(v.hostis, 0);
      assert.deepEqual(v.atributosOn, []);
    }
    assert.deepEqual(erros.map(String), []);
  } finally {
    await contexto.close();
  }
});

// Laying out a 20000-character unbroken name at the call's font size stalled
// the page for seconds; the regions draw a cut of it.
test('a call with a 20000-character name keeps the page answering', async () => {
  await suite.nuvem.controle('POST', 'reset');
  const c = await suite.nuvem.controle('GET', 'scenario');
  const t = c.clientes.find((x) => x.slug === 'demo');
  t.atendimentos = [{ id_atendimento: 1, unidade_saude: 'UBS Centro', status_atendimento: 'EM ATENDIMENTO', nome_paciente: 'A'.repeat(20000) }];
  await suite.nuvem.controle('POST', 'scenario', { nome: c.nome, clientes: c.clientes });
  const v6 = JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: 'recepcao-centro' });
  const { contexto, pagina } = await abrirComFala(suite, {
    nuvem: suite.nuvem.base, armazenamento: { painel_v6: v6, __cofre: 'demo123' }, scripts: [scriptFalaWeb(), scriptFimAutomatico(), scriptShell()],
  });
  try {
    // The first refresh comes after start-up has loaded the panel configuration and the units.
    await assentar(pagina, 60000, 1);
    // The call is drawn once a refresh has brought it and the announcement timer has run.
    for (let i = 0; i < 10; i++) {
      const desenhada = await pagina.evaluate(() => document.getElementById('cc-nome').textContent !== '');
      if (desenhada) break;
      await ticks(pagina);
    }
    const r = await Promise.race([pagina.evaluate(() => globalThis.__painel.sync()), new Promise((ok) => setTimeout(() => ok('sem resposta'), 8000))]);
    assert.notEqual(r, 'sem resposta');
    const nome = await pagina.evaluate(() => document.getElementById('cc-nome').textContent);
    assert.equal(nome, 'A'.repeat(300) + '…');
  } finally {
    await contexto.close();
  }
});

/** Boxes of what a call shows, and the viewport's size. */
const caixasDaChamada = (pagina) => pagina.evaluate(() => {
  const caixa = (sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    return { x: r.left, y: r.top, direita: r.right, baixo: r.bottom, largura: r.width, altura: r.height };
  };
  const nome = document.getElementById('cf-nome');
  return {
    vista: { largura: innerWidth, altura: innerHeight },
    overlay: Object.fromEntries(['.cf-label', '#cf-nome', '#cf-destino', '#cf-prof'].map((s) => [s, caixa(s)])),
    regiao: caixa('#chamada-atual'),
    naRegiao: Object.fromEntries(['#cc-nome', '#cc-destino', '#cc-prof-nome'].map((s) => [s, caixa(s)])),
    nomeCortado: nome.scrollHeight > nome.clientHeight + 1,
  };
});

const dentro = (c, limite) => c.largura > 0 && c.altura > 0 && c.x >= limite.x - 0.5 && c.y >= limite.y - 0.5
  && c.direita <= limite.direita + 0.5 && c.baixo <= limite.baixo + 0.5;

// A name of thousands of characters filled the overlay with rows of it and
// pushed the room off the screen; the voice, bounded in time, never reached the room.
test('a very long name leaves the room and the professional on screen and in the phrase', async () => {
  const nomes = [['unbroken', 'A'.repeat(10000)], ['words', 'MARIA DA CONCEIÇÃO '.repeat(530)]];
  const vistas = [{ width: 1920, height: 1080 }, { width: 1280, height: 720 }, { width: 1080, height: 1920 }];
  const { contexto, pagina, erros } = await abrirComFala(suite);
  try {
    let id = 0;
    for (const viewport of vistas) {
      await pagina.setViewportSize(viewport);
      for (const [tipo, nome] of nomes) {
        const caso = `${tipo} name, ${viewport.width}×${viewport.height}`;
        await detectar(pagina, [atendimento(++id, 'EM ATENDIMENTO', {
          nome_paciente: nome, destino: 'Sala 3', nome_profissional: 'Dra. Ana Lúcia',
        })]);
        const e = await avancarAte(pagina, (s) => s.overlay && s.atual === nome && s.falando, `${caso}: the overlay shows`);
        const c = await caixasDaChamada(pagina);
        const tela = { x: 0, y: 0, direita: c.vista.largura, baixo: c.vista.altura };
        for (const [sel, caixa] of Object.entries(c.overlay)) assert.ok(dentro(caixa, tela), `${caso}: ${sel} ${JSON.stringify(caixa)}`);
        for (const [sel, caixa] of Object.entries(c.naRegiao)) assert.ok(dentro(caixa, c.regiao), `${caso}: ${sel} ${JSON.stringify(caixa)}`);
        assert.ok(c.nomeCortado, `${caso}: the name is cut`);
        await avancarPara(pagina, e.ts + 1200);
        const [frase, sala] = await pagina.evaluate(() => [globalThis.__fala.lista().at(-1)?.texto ?? '',
          document.getElementById('cf-destino').textContent]);
        assert.ok(sala !== '' && frase.endsWith(`Por favor, comparecer ao ${sala}.`), `${caso}: ${frase.slice(-60)}`);
        assert.ok(frase.length < 200, `${caso}: ${frase.length} characters spoken`);
        await pagina.evaluate(() => globalThis.__fala.terminar());
        await avancarAte(pagina, (s) => !s.falando && !s.overlay, `${caso}: the announcement ends`);
      }
    }
    assert.deepEqual(erros.map(String), []);
  } finally {
    await contexto.close();
  }
});

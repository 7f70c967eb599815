// Calls in the browser: detection, the announcement queue and its pacing, the
// overlay, the history and its upload, and the announcement that always ends.
/* global PAINEL */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abrirComFala, estado, avancarAte, avancarPara, atendimento, detectar, anunciarProxima, esperarPedidos,
} from './support/anuncio.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

test('three calls in one answer are announced in order: chime and overlay, voice at 1200 ms, closing 1800 ms after the end', async () => {
  const { contexto, pagina, erros, consola } = await abrirComFala(suite);
  const buscasChime = [];
  pagina.on('request', (r) => { if (r.url().endsWith('/ding.mp3') && r.resourceType() === 'fetch') buscasChime.push(r.url()); });
  await detectar(pagina, [
    atendimento(1, 'EM ATENDIMENTO', { nome_paciente: '<b>ANA</b> $&', nome_profissional: 'Dr. Rui' }),
    atendimento(2, 'AGUARDANDO', { nome_paciente: 'NINGUEM' }),
    atendimento(3, 'em escuta ', { nome_paciente: 'BRUNO', tipo_atendimento: '' }),
    atendimento(4, 'EM ATENDIMENTO', { nome_paciente: 'CARLA', tipo_atendimento: 'CRO', cbo: null }),
  ]);
  assert.deepEqual((await estado(pagina)).fila, ['<b>ANA</b> $&', 'BRUNO', 'CARLA']);
  const logs = await pagina.evaluate(() => globalThis.__painel.logs().filter((l) => l.area === 'CHAMADA').map((l) => [l.msg, l.tipo]).reverse());
  assert.deepEqual(logs, [
    ['📢 <b>ANA</b> $& → Consultório Médico', 'success'],
    ['📢 BRUNO → Triagem', 'success'],
    ['📢 CARLA → Consultório Odontológico', 'success'],
  ]);
  // The console (the shell's output, the system journal) carries initials only.
  assert.deepEqual(consola.filter((l) => l.includes('[CHAMADA]')).map((l) => l.replace(/^\[[\d:]+\] /, '')), [
    '[CHAMADA] 📢 B. → Consultório Médico',
    '[CHAMADA] 📢 B. → Triagem',
    '[CHAMADA] 📢 C. → Consultório Odontológico',
  ]);

  const esperado = [
    ['<b>ANA</b> $&', 'Consultório Médico', 'Profissional: Dr. Rui', 'Atenção paciente <b>ANA</b> $&. Por favor, comparecer ao Consultório Médico.'],
    ['BRUNO', 'Triagem', '', 'Atenção paciente BRUNO. Por favor, comparecer à Triagem.'],
    ['CARLA', 'Consultório Odontológico', '', 'Atenção paciente CARLA. Por favor, comparecer ao Consultório Odontológico.'],
  ];
  for (const [i, [nome, destino, prof, frase]] of esperado.entries()) {
    const e = await avancarAte(pagina, (s) => s.atual === nome, `${nome} current`);
    assert.equal(e.falando, true);
    assert.equal(e.overlay, true);
    assert.equal(e.aria, 'false');
    assert.deepEqual(e.cf, [nome, destino, prof]);
    assert.equal(e.frases.length, i, 'nothing spoken before 1200 ms');
    assert.equal(e.historico[0], nome);
    const dom = await pagina.evaluate(() => ({
      pulsando: document.getElementById('chamada-conteudo').classList.contains('pulsando'),
      marcacao: document.querySelectorAll('#chamada-fullscreen b, #chamada-conteudo b, #history-track b').length,
      profVisivel: getComputedStyle(document.getElementById('cf-prof')).display !== 'none',
    }));
    assert.deepEqual(dom, { pulsando: true, marcacao: 0, profVisivel: prof !== '' }, 'values placed as text');

    await avancarPara(pagina, e.ts + 1199);
    assert.equal((await estado(pagina)).frases.length, i);
    await pagina.clock.runFor(1);
    const falada = (await estado(pagina)).frases[i];
    assert.deepEqual(falada, { texto: frase, lang: 'pt-BR', taxa: 0.95, t: e.ts + 1200 });

    // however long the phrase takes, the announcement waits for its end
    await pagina.clock.runFor(3000);
    await pagina.evaluate(() => globalThis.__fala.terminar());
    await pagina.clock.runFor(1799);
    const fechando = await estado(pagina);
    assert.equal(fechando.falando, true);
    assert.equal(fechando.overlay, true);
    await pagina.clock.runFor(1);
    const fim = await estado(pagina);
    assert.equal(fim.falando, false);
    assert.equal(fim.overlay, false);
    assert.equal(fim.aria, 'true');
    assert.equal(await pagina.evaluate(() => document.getElementById('chamada-conteudo').classList.contains('pulsando')), false);
  }
  assert.deepEqual((await estado(pagina)).historico, ['CARLA', 'BRUNO', '<b>ANA</b> $&']);
  assert.match(await pagina.evaluate(() => document.getElementById('beep').src), /^blob:/, 'the chime plays from a blob: address');
  assert.equal(buscasChime.length, 1, 'the chime is fetched once');
  assert.deepEqual(erros, []);
  await contexto.close();
});

test('a call detected during an announcement waits for the closing and the next tick', async () => {
  const { contexto, pagina } = await abrirComFala(suite);
  await detectar(pagina, [atendimento(1, 'EM ATENDIMENTO')]);
  const e = await avancarAte(pagina, (s) => s.atual === 'P1', 'P1 current');
  await detectar(pagina, [atendimento(1, 'EM ATENDIMENTO'), atendimento(2, 'EM ATENDIMENTO')]);
  await avancarPara(pagina, e.ts + 1200);
  await pagina.clock.runFor(4500); // three ticks of the announcement timer while speaking
  let s = await estado(pagina);
  assert.equal(s.atual, 'P1');
  assert.deepEqual(s.fila, ['P2']);
  await pagina.evaluate(() => globalThis.__fala.terminar());
  await pagina.clock.runFor(1799);
  s = await estado(pagina);
  assert.equal(s.atual, 'P1');
  await pagina.clock.runFor(1);
  const fim = (await estado(pagina)).agora;
  s = await avancarAte(pagina, (x) => x.atual === 'P2', 'P2 current');
  assert.ok(s.ts > fim - 1 && s.ts <= fim + 1500, 'the next tick after the closing');
  assert.deepEqual(s.historico, ['P2', 'P1']);
  await contexto.close();
});

test('detection across refreshes: the status sequence, the id in two forms, records without id', async () => {
  const { contexto, pagina } = await abrirComFala(suite);
  const filaApos = async (lista) => {
    await detectar(pagina, lista);
    return pagina.evaluate(() => globalThis.__painel.chamadas().fila.splice(0).map((i) => `${i.nome_paciente} → ${i.destino}`));
  };
  const sequencia = [];
  for (const status of ['AGUARDANDO', 'EM ESCUTA', 'EM ATENDIMENTO', 'ATENDIMENTO REALIZADO']) {
    sequencia.push(await filaApos([atendimento(7, status, { tipo_atendimento: '' , cbo: 'MEDICO' })]));
  }
  assert.deepEqual(sequencia, [[], ['P7 → Triagem'], ['P7 → Consultório Médico'], []]);

  assert.deepEqual(await filaApos([atendimento(42, 'EM ATENDIMENTO')]), ['P42 → Consultório Médico']);
  assert.deepEqual(await filaApos([atendimento('42', 'EM ATENDIMENTO')]), [], 'the text 42 is the same attendance');
  assert.deepEqual(await filaApos([atendimento(undefined, 'EM ATENDIMENTO'), atendimento(0, 'EM ESCUTA')]), []);
  // What was seen decides the next refresh: 42 is still in its call; 7 ended, so coming back to a call is a new one.
  assert.deepEqual(await filaApos([atendimento(42, 'EM ATENDIMENTO'), atendimento(7, 'EM ATENDIMENTO', { tipo_atendimento: '', cbo: 'MEDICO' })]),
    ['P7 → Consultório Médico']);
  await contexto.close();
});

test('history of ten: the eleventh call drops the first; each call uploads the whole history', async () => {
  const { contexto, pagina, pedidos } = await abrirComFala(suite);
  await pagina.evaluate(() => {
    Object.assign(globalThis.__painel.config(), { slug: 'demo', user: 'operador', pass: 'demo123' });
    globalThis.__painel.painel().unidade_saude = 'UBS São José';
  });
  const lista = Array.from({ length: 11 }, (_, i) => atendimento(i + 1, 'EM ATENDIMENTO', {
    nome_profissional: i === 0 ? null : `Prof ${i + 1}`,
    cbo: i === 1 ? 'ENFERMEIRO' : undefined,
  }));
  delete lista[2].nome_profissional;
  await detectar(pagina, lista);
  for (let i = 0; i < 11; i++) await anunciarProxima(pagina);

  const s = await estado(pagina);
  assert.deepEqual(s.historico, ['P11', 'P10', 'P9', 'P8', 'P7', 'P6', 'P5', 'P4', 'P3', 'P2']);
  const trilha = await pagina.evaluate(() => document.getElementById('history-track').textContent);
  assert.ok(trilha.includes('P11') && !trilha.includes('P1 ') && !/P1(?!\d)/.test(trilha), trilha);

  const envios = await esperarPedidos(pedidos, (p) => p.acao === 'sincronizar', 11);
  assert.equal(envios.length, 11);
  assert.ok(envios.every((p) => p.__legado), 'to the legacy endpoint');
  assert.deepEqual(envios.map((p) => p.dados.length), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10]);
  const ultimo = envios[10];
  assert.deepEqual(Object.keys(ultimo), ['acao', 'auth', 'tipo_dado', 'dados', '__legado']);
  assert.deepEqual(ultimo.auth, { slug: 'demo', user: 'operador', pass: 'demo123' });
  assert.equal(ultimo.tipo_dado, 'HISTORICO_UBS_S_O_JOS_');
  assert.deepEqual(ultimo.dados.map((d) => d.nome_paciente), s.historico);
  const tsLocal = await pagina.evaluate(() => globalThis.__painel.chamadas().historico.map((e) => e.ts));
  assert.deepEqual(ultimo.dados.map((d) => d.ts), tsLocal);
  assert.deepEqual(ultimo.dados[9], { nome_paciente: 'P2', destino: 'Consultório Médico', nome_profissional: 'Prof 2', cbo: 'ENFERMEIRO', ts: tsLocal[9] });
  assert.deepEqual(Object.keys(ultimo.dados[8]), ['nome_paciente', 'destino', 'cbo', 'ts'], 'a member the record lacked is left out');
  assert.equal(envios[0].dados[0].nome_profissional, null, 'a null is sent as null');
  assert.equal(envios[0].dados[0].cbo, 'CRM', 'the category falls back to the type');
  await contexto.close();
});

test('no upload without a stored user; the unit falls back to GERAL', async () => {
  const { contexto, pagina, pedidos } = await abrirComFala(suite);
  await pagina.evaluate(() => { globalThis.__painel.config().slug = 'demo'; });
  await detectar(pagina, [atendimento(1, 'EM ATENDIMENTO')]);
  await anunciarProxima(pagina);
  assert.equal(pedidos.filter((p) => p.acao === 'sincronizar').length, 0);
  await pagina.evaluate(() => { globalThis.__painel.config().user = 'operador'; });
  await detectar(pagina, [atendimento(2, 'EM ATENDIMENTO')]);
  await anunciarProxima(pagina);
  const envios = await esperarPedidos(pedidos, (p) => p.acao === 'sincronizar', 1);
  assert.deepEqual(envios.map((p) => [p.tipo_dado, p.dados.length, p.auth.pass ?? null]), [['HISTORICO_GERAL', 2, null]]);
  await contexto.close();
});

test('the announcement always ends: a bound on a phrase whose end never comes, an error report', async (t) => {
  await t.test('bound', async () => {
    const { contexto, pagina, consola } = await abrirComFala(suite);
    await detectar(pagina, [atendimento(1, 'EM ATENDIMENTO', { nome_paciente: 'ANA' }), atendimento(2, 'EM ATENDIMENTO')]);
    const e = await avancarAte(pagina, (s) => s.atual === 'ANA', 'ANA current');
    await avancarPara(pagina, e.ts + 1200);
    const frase = (await estado(pagina)).frases[0].texto;
    const limite = 4000 + 150 * frase.length;
    await pagina.clock.runFor(limite - 1);
    assert.equal((await estado(pagina)).falando, true);
    assert.equal(consola.some((l) => l.includes('Fim da fala')), false);
    await pagina.clock.runFor(1);
    assert.ok(consola.some((l) => l.includes(`Fim da fala não informado após ${limite} ms`)), 'a console warning');
    assert.equal(await pagina.evaluate(() => globalThis.__fala.cancelamentos), 1, 'the stuck phrase is stopped');
    await pagina.clock.runFor(1799);
    assert.equal((await estado(pagina)).overlay, true);
    await pagina.clock.runFor(1);
    const s = await estado(pagina);
    assert.deepEqual([s.falando, s.overlay], [false, false]);
    // a late end report changes nothing, and the queue goes on
    await pagina.evaluate(() => globalThis.__fala.terminar(0));
    await avancarAte(pagina, (x) => x.atual === 'P2' && x.falando, 'the next call');
    await contexto.close();
  });

  await t.test('error report', async () => {
    const { contexto, pagina } = await abrirComFala(suite);
    await detectar(pagina, [atendimento(1, 'EM ATENDIMENTO')]);
    const e = await avancarAte(pagina, (s) => s.atual === 'P1', 'P1 current');
    await avancarPara(pagina, e.ts + 1200);
    await pagina.evaluate(() => globalThis.__fala.terminar(0, 'error'));
    await pagina.clock.runFor(1799);
    assert.equal((await estado(pagina)).falando, true);
    await pagina.clock.runFor(1);
    assert.equal((await estado(pagina)).falando, false);
    await contexto.close();
  });

  await t.test('no speech facility and no chime', async () => {
    const { contexto, pagina, erros } = await abrirComFala(suite, {
      scripts: [[() => {
        delete globalThis.speechSynthesis;
        Object.defineProperty(globalThis, 'speechSynthesis', { value: undefined, configurable: true });
        document.addEventListener('DOMContentLoaded', () => document.getElementById('beep')?.remove());
      }]],
    });
    await detectar(pagina, [atendimento(1, 'EM ATENDIMENTO')]);
    const e = await avancarAte(pagina, (s) => s.atual === 'P1', 'P1 current');
    await avancarPara(pagina, e.ts + 1200 + 1800);
    assert.equal((await estado(pagina)).falando, false);
    assert.deepEqual(erros, []);
    await contexto.close();
  });
});

test('voice rules: loaded once a minute, matched by category, names inserted literally; the panel language', async () => {
  const regras = [
    { cbo: 'Coren', frase: '{NOME},  dirija-se\n à {destino}. {Profissional}' },
    { cbo: 'CRO', frase: '' },
  ];
  const { contexto, pagina, pedidos } = await abrirComFala(suite, {
    responder: (c) => (c.tipo === 'VOZ_CBO_REGRAS' ? { success: true, data: regras } : { success: true, data: [] }),
  });
  const pedidosRegras = () => pedidos.filter((p) => p.tipo === 'VOZ_CBO_REGRAS').length;
  await pagina.evaluate(() => PAINEL.carregarRegrasVozCbo());
  assert.equal(pedidosRegras(), 0, 'no tenant, no request');
  await pagina.evaluate(() => {
    globalThis.__painel.config().slug = 'demo';
    globalThis.__painel.painel().voz_chamada = '';
  });
  await pagina.evaluate(() => PAINEL.carregarRegrasVozCbo());
  assert.deepEqual(await pagina.evaluate(() => globalThis.__painel.voz().regras.map((r) => r.cbo)), ['Coren']);
  assert.deepEqual(await pagina.evaluate(() => [PAINEL.matchRegraVozCbo('Técnico COREN')?.cbo, PAINEL.matchRegraVozCbo('')]),
    ['Coren', null]);
  await pagina.evaluate(() => PAINEL.carregarRegrasVozCbo());
  assert.equal(pedidosRegras(), 1, 'within a minute of a load nothing is asked');

  await detectar(pagina, [
    atendimento(1, 'EM ATENDIMENTO', { nome_paciente: 'Jo$é $& $1', tipo_atendimento: 'coren', nome_profissional: 'Enf. Lia' }),
    atendimento(2, 'EM ATENDIMENTO', { nome_paciente: 'Rui', tipo_atendimento: 'CRO' }),
  ]);
  await anunciarProxima(pagina);
  await anunciarProxima(pagina);
  const frases = (await estado(pagina)).frases.map((f) => [f.texto, f.lang]);
  assert.deepEqual(frases, [
    ['Jo$é $& $1, dirija-se à Consultório de Enfermagem. Enf. Lia', 'pt-BR'],
    ['Atenção paciente Rui. Por favor, comparecer ao Consultório Odontológico.', 'pt-BR'],
  ]);

  // A minute on (the time moves, no timer fires).
  await pagina.clock.setSystemTime(await pagina.evaluate(() => Date.now() + 60000));
  await pagina.evaluate(() => PAINEL.carregarRegrasVozCbo());
  assert.equal(pedidosRegras(), 2, 'a minute after a load the rules are fetched again');
  await contexto.close();
});

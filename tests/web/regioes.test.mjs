// The panel regions in the browser: empty-call messages and their colours,
// counters, current call, queue cards and chips, relaxed-filter banner,
// history, header, clock and the order of the full render.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { atendimento } from './support/painel-parado.mjs';
import { suiteWeb } from './support/suite.mjs';

const AGORA = new Date(2026, 11, 15, 9, 0, 0).getTime();
const AMARELO = 'rgb(255, 213, 79)';
const VERMELHO = 'rgb(255, 138, 128)';

const suite = suiteWeb({ preparar: montar });
let aberto;

/** The file's own set-up, once the fixture is up. */
async function montar() {
  // No stored settings: the panel starts logged out and never refreshes on its own.
  aberto = await suite.abrir({ agora: AGORA });
}

/** Stages a scene (the page's `__painel.encenar`) and runs renders. */
function aplicar(cena, renders) {
  return aberto.pagina.evaluate(([c, r]) => {
    globalThis.__painel.encenar(c);
    for (const nome of r) globalThis.PAINEL[nome]();
  }, [cena, renders]);
}

const ler = (fn, arg) => aberto.pagina.evaluate(fn, arg);

/** `n` waiting attendances of the same priority, ids `prefixo0`, `prefixo1`, … */
const filaLonga = (prefixo, n) => Array.from({ length: n }, (_, k) => atendimento(`${prefixo}${k}`, { prioridade_risco: 0 }));

test('logged out before any refresh: login message in yellow, counters and indicator at rest', async () => {
  const r = await ler(() => {
    const q = (s) => document.querySelector(s);
    return {
      sub: q('#vazio-sub').textContent,
      cor: q('#vazio-sub').style.color,
      banco: [q('#hc-banco').textContent, q('#hc-banco').className, q('#hc-banco').firstElementChild.className],
      fila: [q('#hc-fila').textContent, q('#hc-fila').className, q('#hc-fila').firstElementChild.className],
      sync: [q('#sync-indicator').className, q('#sync-indicator').title, q('#sync-label').textContent],
      vazia: q('#chamada-vazia').style.display,
      conteudo: q('#chamada-conteudo').style.display,
    };
  });
  assert.deepEqual(r, {
    sub: '⚠️ Faça login para começar (tecla 0)',
    cor: AMARELO,
    banco: [' 0', 'hc-num warn', 'fas fa-database'],
    fila: [' 0', 'hc-num', 'fas fa-clipboard-list'],
    sync: ['sync-indicator sync-aguardando', 'Última atualização: —', '—'],
    vazia: '',
    conteudo: 'none',
  });
});

test('empty current call: each message, its colour and precedence', async () => {
  const finalizado = atendimento(9, { status_atendimento: 'DESISTIU' });
  // [state, text, colour ('' = no inline style at all)]
  const casos = [
    [{ config: { slug: null }, sync: 'aguardando', atendimentos: [] }, '⚠️ Faça login para começar (tecla 0)', AMARELO],
    [{ config: { slug: null }, sync: 'erro', atendimentos: [] }, '⚠️ Falha de conexão com o servidor. Verifique o ambiente (tecla 0).', VERMELHO],
    [{ config: { slug: 'demo' }, sync: 'erro', atendimentos: [finalizado] }, '⚠️ Falha de conexão com o servidor. Verifique o ambiente (tecla 0).', VERMELHO],
    [{ config: { slug: 'demo' }, sync: 'erro', atendimentos: [atendimento(1), atendimento(2)] }, '2 paciente(s) na fila', ''],
    [{ config: { slug: null }, sync: 'aguardando', atendimentos: [] }, '⚠️ Faça login para começar (tecla 0)', AMARELO],
    [{ config: { slug: 'demo' }, sync: 'aguardando', atendimentos: [] }, 'Aguardando primeira sincronização...', ''],
    [{ config: { slug: 'demo' }, sync: 'ok', atendimentos: Array(5).fill(finalizado) }, 'Sem pacientes no momento (5 no banco)', ''],
    [{ config: { slug: 'demo' }, sync: 'sincronizando', atendimentos: [] }, 'Sem pacientes no momento (0 no banco)', ''],
  ];
  for (const [estado, texto, cor] of casos) {
    await aplicar(estado, ['renderChamadaAtual']);
    const r = await ler(() => {
      const el = document.querySelector('#vazio-sub');
      return [el.textContent, el.style.color, el.getAttribute('style')];
    });
    assert.equal(r[0], texto, JSON.stringify(estado));
    assert.equal(r[1], cor, `${texto}: colour`);
    if (cor === '') assert.equal(r[2], null, `${texto}: inline style removed`);
  }
  await aplicar({ config: { slug: null }, sync: 'aguardando', atendimentos: [] }, []);
});

test('counters: numbers and classes', async () => {
  const fim = atendimento(9, { status_atendimento: 'ATENDIMENTO REALIZADO' });
  // [records, bank, queue, bank class, queue class]
  const casos = [
    [[], '0', '0', 'hc-num warn', 'hc-num'],
    [[fim, fim, fim, fim, fim], '5', '0', 'hc-num ok', 'hc-num warn'],
    [[fim, atendimento(1), atendimento(2)], '3', '2', 'hc-num ok', 'hc-num ok'],
    [[], '0', '0', 'hc-num warn', 'hc-num'],
  ];
  for (const [pacientes, banco, fila, cBanco, cFila] of casos) {
    await aplicar({ atendimentos: pacientes }, ['renderContador']);
    const r = await ler(() => ['#hc-banco', '#hc-fila'].map((s) => {
      const el = document.querySelector(s);
      return [el.textContent.trim(), el.className, el.children.length];
    }));
    assert.deepEqual(r, [[banco, cBanco, 1], [fila, cFila, 1]]);
  }
});

test('current call: texts, professional line and the pulse while speaking', async () => {
  const casos = [
    [{ nome_paciente: 'Ana Souza', destino: 'Consultório 2', nome_profissional: 'Dra. Lia' }, true,
      { nome: 'Ana Souza', destino: 'Consultório 2', prof: '', profNome: 'Dra. Lia', pulsando: true }],
    [{ nome_paciente: 'Rui', destino: 'Sala de Vacina' }, false,
      { nome: 'Rui', destino: 'Sala de Vacina', prof: 'none', profNome: 'Dra. Lia', pulsando: false }],
    [{ destino: 'Triagem', nome_profissional: '' }, false,
      { nome: '', destino: 'Triagem', prof: 'none', profNome: 'Dra. Lia', pulsando: false }],
  ];
  for (const [chamada, falando, esperado] of casos) {
    await aplicar({ chamada, falando }, ['renderChamadaAtual']);
    const r = await ler(() => {
      const q = (s) => document.querySelector(s);
      return {
        vazia: q('#chamada-vazia').style.display,
        conteudo: q('#chamada-conteudo').style.display,
        nome: q('#cc-nome').textContent,
        destino: q('#cc-destino').textContent,
        prof: q('#cc-prof').style.display,
        profNome: q('#cc-prof-nome').textContent,
        pulsando: q('#chamada-conteudo').classList.contains('pulsando'),
      };
    });
    assert.deepEqual(r, { vazia: 'none', conteudo: '', ...esperado });
  }
  await aplicar({ chamada: null, falando: false }, ['renderChamadaAtual']);
});

test('queue cards, badges, chips, statistics and the empty queue', async () => {
  const pacientes = [
    atendimento(1, { nome_paciente: 'Carla', status_atendimento: undefined, classificacao_risco: 'AZUL', idade: 59, prioridade_risco: 1 }),
    atendimento(2, { nome_paciente: 'Bia', status_atendimento: 'AGUARDANDO GESTANTE', classificacao_risco: 'NÃO CLASSIFICADO', idade: 0, tipo_atendimento: '', prioridade_risco: 2 }),
    atendimento(3, { nome_paciente: 'Ari', idade: 72, classificacao_risco: 'AMARELO', tipo_atendimento: 'CRM', prioridade_risco: 3, dt_inicio: '2026-12-15T07:55:00' }),
    atendimento(4, { nome_paciente: 'Davi', status_atendimento: 'EM ESCUTA', classificacao_risco: 'Vermelho', idade: null, dt_inicio: '2026-12-15T10:00:00' }),
    atendimento(5, { status_atendimento: 'DESISTIU' }),
    { nome_paciente: 'Eva', status_atendimento: 'TRANSFERIDA PARA A UPA', classificacao_risco: 'GESTANTE', dt_inicio: 'ontem' },
  ];
  await aplicar({ atendimentos: pacientes, agora: AGORA, painel: { unidade_saude: null, mostrar_fila: 1 }, config: { unidadeNome: null } }, ['renderFila']);
  const r = await ler(() => ({
    cartoes: [...document.querySelectorAll('#scroll-fila > *')].map((e) => e.outerHTML),
    contagem: document.querySelector('#fila-count').textContent,
    stats: document.querySelector('#lista-stats').innerHTML,
    banner: document.querySelector('#banner-relax').style.display,
  }));
  const espera = '<span><i class="fas fa-clock"></i> ';
  assert.deepEqual(r.cartoes, [
    '<div class="card risco-amarelo" data-id="3"><div class="card-pos">1</div><div class="card-info">'
      + '<div class="card-nome">Ari<span class="idoso-badge"><i class="fas fa-star"></i> 72a</span></div>'
      + `<div class="card-detalhes">${espera}1h05</span><span>· 72a</span><span>· AMARELO</span><span>· CRM</span></div></div>`
      + '<div class="card-direita"><div class="status-tag bg-amarelo">AGUARDANDO</div></div></div>',
    '<div class="card risco-azul" data-id="2"><div class="card-pos">2</div><div class="card-info">'
      + '<div class="card-nome">Bia<span class="badge-extra">🤰 gestante</span></div>'
      + `<div class="card-detalhes">${espera}1h00</span></div></div>`
      + '<div class="card-direita"><div class="status-tag bg-amarelo">AGUARDANDO</div></div></div>',
    '<div class="card risco-verde" data-id="1"><div class="card-pos">3</div><div class="card-info">'
      + '<div class="card-nome">Carla</div>'
      + `<div class="card-detalhes">${espera}1h00</span><span>· 59a</span><span>· AZUL</span></div></div>`
      + '<div class="card-direita"><div class="status-tag bg-azul">AGUARDANDO</div></div></div>',
    '<div class="card risco-vermelho" data-id="4"><div class="card-pos">4</div><div class="card-info">'
      + '<div class="card-nome">Davi</div>'
      + `<div class="card-detalhes">${espera}agendado</span><span>· Vermelho</span></div></div>`
      + '<div class="card-direita"><div class="status-tag bg-vermelho">EM TRIAGEM</div></div></div>',
    '<div class="card risco-azul" data-id=""><div class="card-pos">5</div><div class="card-info">'
      + '<div class="card-nome">Eva<span class="badge-extra">🤰 gestante</span></div>'
      + `<div class="card-detalhes">${espera}—</span><span>· GESTANTE</span></div></div>`
      + '<div class="card-direita"><div class="status-tag bg-azul">TRANSFERIDA PA</div></div></div>',
  ]);
  assert.equal(r.contagem, '5');
  assert.equal(r.stats, '<span title="Total aguardando"><i class="fas fa-hourglass-half"></i> 2</span>'
    + '<span title="Em atendimento"><i class="fas fa-stethoscope"></i> 1</span>');
  assert.equal(r.banner, 'none');

  await aplicar({ atendimentos: [atendimento(5, { status_atendimento: 'DESISTIU' })] }, ['renderFila']);
  const vazio = await ler(() => [document.querySelector('#scroll-fila').innerHTML, document.querySelector('#lista-stats').innerHTML,
    document.querySelector('#fila-count').textContent]);
  assert.deepEqual(vazio, ['<div class="lista-vazia">✅ Nenhum paciente aguardando no momento</div>',
    '<span title="Total aguardando"><i class="fas fa-hourglass-half"></i> 0</span>', '0']);
});

test('a queue redrawn over the previous one matches one drawn afresh, and unchanged cards are kept', async () => {
  const a = (id, c) => atendimento(id, { prioridade_risco: 10 - id, ...c });
  const base = [a(1), a(2), a(3), a(4), a(5)];
  // Each step is the next refresh's queue, drawn over the one before it.
  const passos = [
    { nome: 'first answer', fila: base, mantidos: 0 },
    { nome: 'same answer again', fila: base, mantidos: 5 },
    { nome: 'first patient called away', fila: base.slice(1), mantidos: 4 },
    { nome: 'new patient on top, one in the middle changed', fila: [a(9), a(2), a(3, { classificacao_risco: 'VERMELHO' }), a(4), a(5)], mantidos: 3 },
    { nome: 'order reversed', fila: [a(5), a(4), a(3, { classificacao_risco: 'VERMELHO' }), a(2), a(9)], mantidos: 5 },
    { nome: 'a minute later', fila: [a(5), a(4)], agora: AGORA + 60000, mantidos: 2 },
    { nome: 'two records with one id, one without', fila: [a(4), a(4, { nome_paciente: 'Outro' }), { ...a(7), id_atendimento: null }, a(5)], mantidos: 2 },
    { nome: 'empty queue, then the same queue back', fila: [], mantidos: 0 },
    { nome: 'after the empty queue', fila: base, mantidos: 0 },
  ];
  for (const passo of passos) {
    const r = await aberto.pagina.evaluate(async ([fila, agora]) => {
      const { preencherFila } = await import('./vista/lista-fila.js');
      const cena = globalThis.__painel.encenar;
      cena({ painel: { unidade_saude: null, mostrar_fila: 1 }, config: { unidadeNome: null } });
      const lista = document.querySelector('#scroll-fila');
      const antes = new Set(lista.children);
      cena({ atendimentos: fila, agora });
      globalThis.PAINEL.renderFila();
      const fresca = document.createElement('div');
      const ordem = globalThis.PAINEL.listaOrdenada();
      if (ordem.length) preencherFila(fresca, ordem, agora);
      else fresca.innerHTML = '<div class="lista-vazia">✅ Nenhum paciente aguardando no momento</div>';
      return { html: lista.innerHTML, fresco: fresca.innerHTML, mantidos: [...lista.children].filter((c) => antes.has(c)).length };
    }, [passo.fila, passo.agora ?? AGORA]);
    assert.equal(r.html, r.fresco, passo.nome);
    assert.equal(r.mantidos, passo.mantidos, passo.nome);
  }
});

test('a long queue shows its head at once and the rest follows in order, whatever the next refresh brings', async () => {
  // 700 cards: the head within the refresh, the rest in later tasks. Each step
  // renders one queue, or several in a row before those tasks can run.
  const a = filaLonga('a', 700);
  const passos = [
    { nome: 'new long queue', filas: [a], logo: 100 },
    { nome: 'the same queue again', filas: [a], logo: 700 },
    { nome: 'three new patients at the end', filas: [[...a, ...filaLonga('e', 3)]], logo: 703 },
    { nome: 'a new queue, then reversed before it is complete', filas: [filaLonga('b', 700), filaLonga('b', 700).reverse()], logo: 100 },
    { nome: 'a new queue, emptied before it is complete, then back', filas: [filaLonga('c', 700), [], filaLonga('c', 650)], logo: 100 },
    { nome: 'a new queue, emptied before it is complete', filas: [filaLonga('d', 700), []], logo: 1 },
    { nome: 'a shorter queue after the empty one', filas: [a.slice(0, 450)], logo: 100 },
  ];
  for (const passo of passos) {
    const r = await aberto.pagina.evaluate(async ([filas, agora]) => {
      const { preencherFila, filaCompleta } = await import('./vista/lista-fila.js');
      const cena = globalThis.__painel.encenar;
      cena({ painel: { unidade_saude: null, mostrar_fila: 1 }, config: { unidadeNome: null }, agora });
      const lista = document.querySelector('#scroll-fila');
      // The list drawn without its bound (what a larger bound would give), to
      // follow a list longer than the head built in the refresh.
      for (const fila of filas) {
        cena({ atendimentos: fila });
        const ordem = globalThis.PAINEL.listaOrdenada();
        if (ordem.length) preencherFila(lista, ordem, agora, { maximo: Infinity });
        else globalThis.PAINEL.renderFila();
      }
      const logo = lista.children.length;
      const cabeca = [...lista.querySelectorAll('.card-pos')].every((c, i) => c.textContent === String(i + 1));
      await filaCompleta(lista);
      // Tasks still queued by the renders before the last one must change nothing.
      await new Promise((ok) => {
        const canal = new MessageChannel();
        canal.port1.onmessage = ok;
        canal.port2.postMessage(null);
      });
      const fresca = document.createElement('div');
      const ordem = globalThis.PAINEL.listaOrdenada();
      if (ordem.length) preencherFila(fresca, ordem, agora, { maximo: Infinity });
      else fresca.innerHTML = '<div class="lista-vazia">✅ Nenhum paciente aguardando no momento</div>';
      await filaCompleta(fresca);
      // How many cards are drawn depends on the list's view, which the detached list has not.
      const semVista = (e) => e.innerHTML.replaceAll(' fora-de-vista', '');
      return { logo, cabeca, html: semVista(lista), fresco: semVista(fresca), total: lista.children.length };
    }, [passo.filas, AGORA]);
    assert.equal(r.logo, passo.logo, passo.nome);
    assert.ok(r.cabeca, passo.nome);
    assert.equal(r.total, Math.max(passo.filas.at(-1).length, 1), passo.nome);
    assert.equal(r.html, r.fresco, passo.nome);
  }
});

test('a long queue draws the cards near the list\'s view, and more as it is scrolled or grows', async () => {
  // What is drawn: the cards not marked as far from view must be the first
  // ones; every card in the list's visible part must be drawn, and so must
  // those within one more view after it.
  const desenho = () => aberto.pagina.evaluate(() => {
    const lista = document.querySelector('#scroll-fila');
    const cartoes = [...lista.children];
    const desenhados = cartoes.findIndex((c) => c.classList.contains('fora-de-vista'));
    const n = desenhados < 0 ? cartoes.length : desenhados;
    const vista = lista.getBoundingClientRect();
    const perto = (c) => {
      const r = c.getBoundingClientRect();
      return r.top < vista.bottom + vista.height && r.left < vista.right + vista.width && r.bottom > vista.top && r.right > vista.left;
    };
    return {
      n,
      prefixo: cartoes.slice(n).every((c) => c.classList.contains('fora-de-vista')),
      pertoDesenhados: cartoes.every((c, i) => i < n || !perto(c)),
    };
  });
  // Drawn without the list's bound (what a larger bound would give), so
  // that the list runs far past its view.
  const mostrar = (pacientes, layout) => aberto.pagina.evaluate(async ([p, l]) => {
    const { filaCompleta, preencherFila } = await import('./vista/lista-fila.js');
    globalThis.__painel.encenar({ painel: { unidade_saude: null, mostrar_fila: 1 }, config: { unidadeNome: null }, atendimentos: p });
    document.querySelector('#app').dataset.layout = l;
    globalThis.PAINEL.renderFila();
    const ordem = globalThis.PAINEL.listaOrdenada();
    if (ordem.length) preencherFila(document.querySelector('#scroll-fila'), ordem, Date.now(), { maximo: Infinity });
    await filaCompleta(document.querySelector('#scroll-fila'));
  }, [pacientes, layout]);
  const rolarAoInicio = () => aberto.pagina.evaluate(() => document.querySelector('#scroll-fila').scrollTo(0, 0));
  // The bounds only catch a list that never draws: a loaded machine may need many polls.
  const esperarDesenho = (condicao, arg) => aberto.pagina.waitForFunction(condicao, arg, { polling: 50, timeout: 60000 });

  for (const layout of ['PADRAO', 'CARROSSEL']) {
    await mostrar(filaLonga('v', 600), layout);
    const inicio = await desenho();
    assert.ok(inicio.n >= 25 && inicio.n < 100, `${layout}: ${inicio.n} drawn at first`);
    assert.deepEqual([inicio.prefixo, inicio.pertoDesenhados], [true, true], layout);
    // The queue moves on: what is drawn is still the head.
    await mostrar([...filaLonga('v', 600).slice(40), ...filaLonga('w', 40)], layout);
    assert.deepEqual({ ...(await desenho()), n: 0 }, { ...inicio, n: 0 }, layout);

    // Scrolled to its end again and again, the list draws on to its last card.
    await aberto.pagina.waitForFunction(() => {
      const lista = document.querySelector('#scroll-fila');
      lista.scrollTop = lista.scrollHeight;
      lista.scrollLeft = lista.scrollWidth;
      return !lista.lastElementChild.classList.contains('fora-de-vista');
    }, null, { polling: 50, timeout: 60000 });
    const fim = await desenho();
    assert.deepEqual([fim.n, fim.prefixo, fim.pertoDesenhados], [600, true, true], layout);
    // Back at the start, only the head is drawn again.
    await rolarAoInicio();
    await esperarDesenho(() => document.querySelector('#scroll-fila').lastElementChild.classList.contains('fora-de-vista'));
    const deVolta = await desenho();
    assert.deepEqual([deVolta.n, deVolta.prefixo, deVolta.pertoDesenhados], [inicio.n, true, true], layout);
    await mostrar([], layout);
  }

  // A taller view draws more at once.
  await mostrar(filaLonga('x', 600), 'PADRAO');
  const antes = await desenho();
  await aberto.pagina.setViewportSize({ width: 1920, height: 4000 });
  try {
    await esperarDesenho((n) => !document.querySelector('#scroll-fila').children[n].classList.contains('fora-de-vista'), antes.n);
    const alto = await desenho();
    assert.deepEqual([alto.prefixo, alto.pertoDesenhados], [true, true]);
  } finally {
    await aberto.pagina.setViewportSize({ width: 1920, height: 1080 });
    await mostrar([], 'PADRAO');
  }
});

test('a big city\'s relaxed queue: the head as cards, then one line counting the rest; the counters keep the whole', async () => {
  const fila = Array.from({ length: 5000 }, (_, k) => atendimento(`r${k}`, { prioridade_risco: 0, unidade_saude: `UBS ${k % 40}` }));
  const ler5000 = () => ler(() => {
    const lista = document.querySelector('#scroll-fila');
    return {
      banner: document.querySelector('#banner-relax').style.display,
      contagem: document.querySelector('#fila-count').textContent,
      chips: document.querySelector('#lista-stats').textContent,
      filhos: lista.children.length,
      posicoes: [...lista.querySelectorAll('.card-pos')].map((c) => c.textContent),
      ultimo: [lista.lastElementChild.className, lista.lastElementChild.textContent],
      elementos: lista.querySelectorAll('*').length,
    };
  });
  await aplicar({ painel: { unidade_saude: 'UBS Centro', mostrar_fila: 1 }, config: { unidadeNome: null }, atendimentos: fila }, ['renderFila']);
  const r = await ler5000();
  assert.equal(r.banner, '', 'the relaxed filter is in force');
  assert.equal(r.contagem, '5000');
  assert.match(r.chips, /5000/, 'the statistics chips count the whole queue');
  assert.equal(r.filhos, 81);
  assert.deepEqual(r.posicoes, Array.from({ length: 80 }, (_, i) => String(i + 1)));
  assert.deepEqual(r.ultimo, ['fila-mais', '+ 4.920 pacientes aguardando']);
  assert.ok(r.elementos < 2000, `${r.elementos} elements in the list`);
  // One more: the same cards kept, the count moves; one fewer than the bound: no line.
  await aplicar({ atendimentos: [...fila, atendimento('r5000', { prioridade_risco: 0, unidade_saude: 'UBS 1' })] }, ['renderFila']);
  assert.deepEqual((await ler5000()).ultimo, ['fila-mais', '+ 4.921 pacientes aguardando']);
  await aplicar({ atendimentos: fila.slice(0, 81) }, ['renderFila']);
  assert.deepEqual((await ler5000()).ultimo, ['fila-mais', '+ 1 paciente aguardando']);
  await aplicar({ atendimentos: fila.slice(0, 80) }, ['renderFila']);
  const cheia = await ler5000();
  assert.equal(cheia.filhos, 80);
  assert.equal(cheia.ultimo[0].includes('card'), true);
  await aplicar({ painel: { unidade_saude: null }, atendimentos: [] }, ['renderFila']);
});

test('relaxed-filter banner names the unit, from the panel or else the settings', async () => {
  const pacientes = [atendimento(1, { unidade_saude: 'UBS Vila Nova' })];
  const casos = [
    [{ painel: { unidade_saude: 'UBS Centro' }, config: { unidadeNome: 'Outra' } }, 'UBS Centro'],
    [{ painel: { unidade_saude: '' }, config: { unidadeNome: 'Posto <Sul>' } }, 'Posto <Sul>'],
  ];
  for (const [estado, unidade] of casos) {
    await aplicar({ atendimentos: pacientes, ...estado }, ['renderFila']);
    const r = await ler(() => {
      const b = document.querySelector('#banner-relax');
      return [b.style.display, b.textContent, b.querySelector('b').textContent, b.querySelector('code').textContent, b.children.length,
        document.querySelectorAll('#scroll-fila .card').length];
    });
    assert.deepEqual(r, ['', `⚠️ A unidade ${unidade} não bate com os dados. Mostrando todos os pacientes. Pressione 0 para ajustar.`,
      unidade, '0', 2, 1]);
  }
  await aplicar({ painel: { unidade_saude: 'ubs vila nova ' } }, ['renderFila']);
  assert.equal(await ler(() => document.querySelector('#banner-relax').style.display), 'none');
  await aplicar({ painel: { unidade_saude: null }, config: { unidadeNome: null }, atendimentos: [] }, ['renderFila']);
});

test('rendering what the regions already show changes nothing on the page', async () => {
  const fila = [atendimento(1, { unidade_saude: 'UBS Vila Nova' }), atendimento(2, { status_atendimento: 'EM ATENDIMENTO' })];
  const renders = ['renderHeader', 'renderChamadaAtual', 'renderFila', 'renderContador', 'renderSyncIndicator'];
  // a call, a queue with its chips and the relaxed-filter banner; then the
  // empty region with a coloured message and the empty queue
  const casos = [
    { chamada: { nome_paciente: 'Ana Souza', destino: 'Sala 2', nome_profissional: 'Dra. Lia' },
      atendimentos: fila, painel: { mostrar_fila: 1, unidade_saude: 'UBS Centro' }, config: { slug: 'demo' },
      sync: 'ok', ultimaAtualizacao: '09:00:02' },
    { chamada: null, atendimentos: [], painel: { unidade_saude: null }, config: { slug: 'demo' },
      sync: 'erro', ultimaAtualizacao: '09:00:04' },
  ];
  for (const estado of casos) {
    await aplicar(estado, renders);
    const mudancas = await ler((nomes) => {
      const registro = [];
      const obs = new MutationObserver((lista) => registro.push(...lista.map((m) => `${m.type} ${m.target.id || m.target.parentElement?.id}`)));
      obs.observe(document.getElementById('app'), { subtree: true, childList: true, characterData: true, attributes: true });
      for (const nome of nomes) globalThis.PAINEL[nome]();
      registro.push(...obs.takeRecords().map((m) => `${m.type} ${m.target.id || m.target.parentElement?.id}`));
      obs.disconnect();
      return registro;
    }, renders);
    assert.deepEqual(mudancas, [], `${estado.chamada ? 'call' : 'empty'}: ${mudancas.join(', ')}`);
  }
  await aplicar({ sync: 'aguardando', ultimaAtualizacao: null, painel: { mostrar_fila: null } }, renders);
});

test('queue and history regions switched off are hidden and left untouched', async () => {
  await aplicar({ atendimentos: [atendimento(1)], historico: [], painel: { mostrar_fila: 1, mostrar_historico: 1, texto_rodape: 'Bem-vindo' } },
    ['renderFila', 'renderHistorico']);
  await aplicar({ atendimentos: [atendimento(1), atendimento(2)], historico: [{ nome_paciente: 'X', destino: 'Y', ts: AGORA }],
    painel: { mostrar_fila: 0, mostrar_historico: 0, texto_rodape: '' } }, ['renderFila', 'renderHistorico']);
  const desligado = await ler(() => ({
    fila: document.querySelector('#lista-container').style.display,
    historico: document.querySelector('#footer-history').style.display,
    contagem: document.querySelector('#fila-count').textContent,
    cartoes: document.querySelectorAll('#scroll-fila .card').length,
    itens: document.querySelectorAll('#history-track .history-item').length,
    rodape: [document.querySelector('#rodape-texto').textContent, document.querySelector('#rodape-texto').style.display],
  }));
  assert.deepEqual(desligado, { fila: 'none', historico: 'none', contagem: '1', cartoes: 1, itens: 0, rodape: ['Bem-vindo', ''] });
  await aplicar({ painel: { mostrar_fila: '1', mostrar_historico: 1 } }, ['renderFila', 'renderHistorico']);
  const religado = await ler(() => [document.querySelector('#lista-container').style.display, document.querySelector('#footer-history').style.display,
    document.querySelectorAll('#scroll-fila .card').length, document.querySelector('#rodape-texto').style.display]);
  assert.deepEqual(religado, ['', '', 2, 'none']);
});

test('history: newest first, relative times, entries without a time, the empty history', async () => {
  const ultimosChamados = [
    { nome_paciente: 'Ana', destino: 'Consultório 1', ts: AGORA - 30 * 1000 },
    { nome_paciente: 'Bruno', destino: 'Sala 2', ts: AGORA - 5 * 60 * 1000 },
    { destino: 'Triagem', ts: AGORA - 2 * 3600 * 1000 - 1 },
    { nome_paciente: 'Sem hora', destino: 'Sala 3' },
  ];
  await aplicar({ historico: ultimosChamados, agora: AGORA, painel: { mostrar_historico: 1 } }, ['renderHistorico']);
  const itens = await ler(() => [...document.querySelectorAll('#history-track > *')].map((e) => e.outerHTML));
  assert.deepEqual(itens, [
    '<div class="history-item"><div class="hist-nome">Ana</div><div class="hist-destino">Consultório 1</div><div class="hist-time">agora</div></div>',
    '<div class="history-item"><div class="hist-nome">Bruno</div><div class="hist-destino">Sala 2</div><div class="hist-time">há 5min</div></div>',
    '<div class="history-item"><div class="hist-nome"></div><div class="hist-destino">Triagem</div><div class="hist-time">há 2h</div></div>',
    '<div class="history-item"><div class="hist-nome">Sem hora</div><div class="hist-destino">Sala 3</div></div>',
  ]);
  await aplicar({ historico: [] }, ['renderHistorico']);
  assert.equal(await ler(() => document.querySelector('#history-track').innerHTML), '<div class="history-empty">Nenhuma chamada ainda hoje</div>');
});

test('header: name and unit fall back in order; the logo hides when it fails or is absent', async () => {
  const casos = [
    [{ painel: { nome: 'Recepção', unidade_saude: 'UBS Centro' }, config: { slug: 'demo', unidadeNome: 'X' } }, 'Recepção', 'UBS Centro'],
    [{ painel: { nome: '', unidade_saude: '' }, config: { slug: 'demo', unidadeNome: 'UBS Sul' } }, 'demo', 'UBS Sul'],
    [{ painel: { nome: null, unidade_saude: null }, config: { slug: null, unidadeNome: null } }, 'QUORVO', 'Todas as unidades'],
  ];
  for (const [estado, nome, unidade] of casos) {
    await aplicar(estado, ['renderHeader']);
    assert.deepEqual(await ler(() => [document.querySelector('#painel-nome').textContent, document.querySelector('#painel-unidade').textContent]), [nome, unidade]);
  }
  const logo = async (url) => {
    await aplicar({ painel: { logo_url: url } }, ['renderHeader']);
    await aberto.pagina.waitForFunction(() => document.querySelector('#painel-logo').complete);
    return ler(() => [document.querySelector('#painel-logo').getAttribute('src'), document.querySelector('#painel-logo').style.display]);
  };
  assert.deepEqual(await logo('icon_client.ico'), ['icon_client.ico', '']);
  assert.deepEqual(await logo('nao-existe.png'), ['nao-existe.png', 'none']);
  assert.deepEqual(await logo('nao-existe.png'), ['nao-existe.png', 'none'], 'a failed logo stays hidden at the next render');
  assert.deepEqual(await logo(null), ['nao-existe.png', 'none']);
  assert.deepEqual(await logo('icon_client.ico'), ['icon_client.ico', '']);
  await aplicar({ painel: { logo_url: null, nome: 'Quorvo' } }, ['renderHeader']);
});

test('clock: HH:MM:SS and the pt-BR date, one tick a second', async () => {
  const antes = await ler(() => [document.querySelector('#relogio').textContent, document.querySelector('#data-hoje').textContent]);
  await aberto.pagina.clock.runFor(1000);
  const depois = await ler(() => [document.querySelector('#relogio').textContent, document.querySelector('#data-hoje').textContent,
    globalThis.__painel.agora() - Date.now()]);
  assert.deepEqual(antes, ['09:00:00', 'terça-feira, 15 de dezembro']);
  assert.deepEqual(depois, ['09:00:01', 'terça-feira, 15 de dezembro', 0]);
});


test('the full render fills every region in its order: the template first, then the regions, the overlay, the diagnosis and the logs', async () => {
  const { contexto, pagina } = await suite.abrir({ agora: AGORA });
  const ordem = await pagina.evaluate((atendimentos) => {
    // A scene in which every region has something new to show.
    globalThis.__painel.encenar({
      config: { slug: 'demo', user: 'op' },
      painel: {
        nome: 'Recepção', unidade_saude: 'UBS Centro', mostrar_fila: 1, mostrar_historico: 1, texto_rodape: 'Rodapé',
        mostrar_video: 1, video_tipo: 'MP4', video_url: 'http://127.0.0.1:9/transmissao.mp4', layout: 'minimal',
      },
      sync: 'ok', ultimaAtualizacao: '09:00:00', atendimentos,
      chamada: { nome_paciente: 'Paciente 9', destino: 'Sala 3' }, historico: [{ nome_paciente: 'Paciente 9', destino: 'Sala 3', ts: Date.now() }],
    });
    globalThis.__painel.mudarOverlay({ aberto: true, aba: 'logs' });
    globalThis.PAINEL.addLog('TESTE', 'uma linha', 'info');
    // Which renderer writes an element: the most specific region first.
    const regioes = [
      ['renderDiag', '[id^="diag-"], #btn-testar-api, #teste-resultado-box'],
      ['renderLogs', '#badge-logs, #logs-container'],
      ['renderOverlay', '#overlay-config'],
      ['renderHeader', '#painel-nome, #painel-unidade, #painel-logo'],
      ['renderContador', '#hc-banco, #hc-fila'],
      ['renderSyncIndicator', '#sync-indicator, #sync-label'],
      ['renderChamadaAtual', '#chamada-atual'],
      ['renderFila', '#lista-container'],
      ['renderHistorico', '#footer-history'],
      ['renderVideo', '#video-container'],
    ];
    const regiao = (no) => {
      const el = no.nodeType === Node.ELEMENT_NODE ? no : no.parentElement;
      if (el.id === 'app' || el.closest('head')) return 'renderAppStyles';
      return regioes.find(([, seletor]) => el.closest(seletor))?.[0] ?? `? ${el.id || el.className}`;
    };
    const observador = new MutationObserver(() => {});
    observador.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    globalThis.PAINEL.renderTudo();
    const vistas = observador.takeRecords().map((r) => regiao(r.target));
    observador.disconnect();
    return vistas.filter((r, i) => vistas.indexOf(r) === i);
  }, [atendimento(1), atendimento(2)]);
  assert.deepEqual(ordem, [
    'renderHeader', 'renderAppStyles', 'renderChamadaAtual', 'renderFila', 'renderHistorico', 'renderVideo',
    'renderContador', 'renderSyncIndicator', 'renderOverlay', 'renderDiag', 'renderLogs',
  ]);
  await contexto.close();
});

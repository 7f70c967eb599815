// What the settings overlay shows in each state, worked out without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  vistaOverlay, indiceSelecionado, contagemPaineis, contagemUnidades, tipoHintPaineis, valorOuNenhum,
} from '../../panel/lib/overlay.js';
import { TEMPLATES_DISPONIVEIS, templateValido } from '../../panel/lib/grid.js';

const CONFIG_VAZIA = { slug: null, monitorId: null, unidadeNome: null, user: null, pass: null, painelUrlSlug: null };
const PAINEIS = [
  { nome: 'Recepção', unidade_saude: 'UBS Centro', url_slug: 'recepcao-centro' },
  { nome: 'Geral', unidade_saude: '', url_slug: 'geral' },
];

function estado(extra = {}) {
  return {
    showConfig: true, activeTab: 'config', msgBloqueio: '', logando: false, ambiente: 'prod',
    carregandoUnidades: false, carregandoPaineis: false, unidades: [], paineisDoCliente: [],
    monitoresDisponiveis: [], painel: { layout: 'HORIZONTAL' }, config: { ...CONFIG_VAZIA },
    ...extra,
  };
}
const logado = (extra = {}) => estado({ config: { ...CONFIG_VAZIA, slug: 'demo', user: 'operador', pass: 'x' }, ...extra });
const ver = (s, eLogado = !!s.config.slug) => vistaOverlay(s, {
  apiBase: 'https://api.x', logado: eLogado, templates: TEMPLATES_DISPONIVEIS, templateValido,
});

test('the state table: hidden, login, logging in, blocked, logged in', () => {
  const casos = [
    ['hidden', estado({ showConfig: false }), { visivel: false }],
    ['login', estado(), { visivel: true, logado: false, rotuloLogin: 'ENTRAR', loginDesativado: false, msgBloqueio: '', auth: null }],
    ['logging in', estado({ logando: true }), { logado: false, rotuloLogin: 'ENTRANDO...', loginDesativado: true }],
    ['blocked', estado({ msgBloqueio: 'Preencha usuário e senha' }), { logado: false, msgBloqueio: 'Preencha usuário e senha' }],
    ['logged in', logado(), { visivel: true, logado: true }],
  ];
  for (const [nome, s, esperado] of casos) {
    const v = ver(s);
    for (const [k, val] of Object.entries(esperado)) assert.deepEqual(v[k], val, `${nome}: ${k}`);
  }
  assert.equal(ver(logado()).auth.slug, 'demo');
  assert.equal(ver(estado({ ambiente: 'test' })).ambiente, 'test');
  assert.equal(ver(estado()).ambienteUrl, 'https://api.x');
  assert.equal(ver(estado({ activeTab: 'logs' })).abaAtiva, 'logs');
});

test('panel list: free mode first, labels with the unit, selection and loading', () => {
  const v = ver(logado({ paineisDoCliente: PAINEIS })).auth.paineis;
  assert.deepEqual(v.opcoes, [
    { value: '', label: '— Modo livre (sem personalização) —' },
    { value: 'recepcao-centro', label: 'Recepção · UBS Centro' },
    { value: 'geral', label: 'Geral' },
  ]);
  assert.equal(v.selecionado, 0);
  assert.equal(v.desativado, false);
  const escolhido = logado({ paineisDoCliente: PAINEIS });
  escolhido.config.painelUrlSlug = 'geral';
  assert.equal(ver(escolhido).auth.paineis.selecionado, 2);
  escolhido.config.painelUrlSlug = 'sumiu';
  assert.equal(ver(escolhido).auth.paineis.selecionado, -1, 'a stored value not in the list selects nothing');
  assert.equal(ver(logado({ carregandoPaineis: true })).auth.paineis.desativado, true);
});

test('panel hint and counts', () => {
  const comPainel = (slug, extra = {}) => {
    const s = logado({ paineisDoCliente: PAINEIS, ...extra });
    s.config.painelUrlSlug = slug;
    return s;
  };
  const casos = [
    [logado({ carregandoPaineis: true, paineisDoCliente: PAINEIS }), 'carregando'],
    [logado(), 'vazio'],
    [comPainel('geral'), 'escolhido'],
    [comPainel(null), 'oculto'],
    [comPainel('geral', { carregandoPaineis: true }), 'carregando'],
  ];
  for (const [s, tipo] of casos) assert.equal(tipoHintPaineis(s), tipo);
  assert.deepEqual([0, 1, 2, 3].map(contagemPaineis), ['', '(1 disponível)', '(2 disponíveis)', '(3 disponíveis)']);
  assert.deepEqual([0, 1, 5].map(contagemUnidades), ['', '(1)', '(5)']);
});

test('unit list: "Todas as unidades" first, stored unit selected, missing unit selects nothing', () => {
  const unidades = [{ no_unidade_saude: 'UBS Centro' }, { no_unidade_saude: 'UBS Vila Nova' }];
  const s = logado({ unidades });
  let v = ver(s).auth;
  assert.deepEqual(v.unidades.opcoes.map((o) => o.label), ['Todas as unidades', 'UBS Centro', 'UBS Vila Nova']);
  assert.equal(v.unidades.selecionado, 0);
  assert.equal(v.contagemUnidades, '(2)');
  s.config.unidadeNome = 'UBS Vila Nova';
  assert.equal(ver(s).auth.unidades.selecionado, 2);
  s.config.unidadeNome = 'UBS Fechada';
  assert.equal(ver(s).auth.unidades.selecionado, -1);
  v = ver(logado({ carregandoUnidades: true })).auth;
  assert.equal(v.unidades.desativado, true);
  assert.equal(v.carregandoUnidades, true);
});

test('template list names the panel layout as given and the hint follows a valid override', () => {
  const casos = [
    [{ layout: 'VERTICAL' }, '— Usar do painel (VERTICAL) —'],
    [{ layout: 'NOVO_LAYOUT' }, '— Usar do painel (NOVO_LAYOUT) —'],
    [{ layout: null }, '— Usar do painel (HORIZONTAL) —'],
    [{}, '— Usar do painel (HORIZONTAL) —'],
  ];
  for (const [painel, rotulo] of casos) assert.equal(ver(logado({ painel })).auth.templates.opcoes[0].label, rotulo);
  const s = logado();
  const v = ver(s).auth;
  assert.deepEqual(v.templates.opcoes.slice(1).map((o) => o.value), TEMPLATES_DISPONIVEIS.map((t) => t.id));
  assert.equal(v.hintTemplate, null);
  s.config.templateOverride = 'MINIMAL';
  assert.equal(ver(s).auth.templates.selecionado, 8);
  assert.equal(ver(s).auth.hintTemplate.nome, 'Minimal');
  s.config.templateOverride = 'minimal';
  assert.equal(ver(s).auth.hintTemplate.id, 'MINIMAL', 'the hint looks the override up in upper case');
  s.config.templateOverride = 'NADA';
  assert.equal(ver(s).auth.hintTemplate, null);
});

test('monitor list: "Padrão" alone, or the shell displays after it', () => {
  assert.deepEqual(ver(logado()).auth.monitores.opcoes, [{ value: '', label: 'Padrão' }]);
  const s = logado({ monitoresDisponiveis: [{ id: 'DISPLAY2', name: 'Samsung 50"' }, { name: 'DISPLAY3' }] });
  s.config.monitorId = 'DISPLAY2';
  const m = ver(s).auth.monitores;
  assert.deepEqual(m.opcoes.map((o) => [o.value, o.label]), [['', 'Padrão'], ['DISPLAY2', 'Samsung 50"'], ['DISPLAY3', 'DISPLAY3']]);
  assert.equal(m.selecionado, 1);
});

test('selection and saving helpers', () => {
  const opcoes = [{ value: '', label: 'a' }, { value: 'x', label: 'b' }];
  assert.deepEqual([null, undefined, '', 'x', 'y'].map((v) => indiceSelecionado(opcoes, v)), [0, 0, 0, 1, -1]);
  assert.deepEqual(['', 'UBS'].map(valorOuNenhum), [null, 'UBS']);
});

test('bad list entries from the cloud are skipped, not shown as blanks', () => {
  const v = ver(logado({ paineisDoCliente: [null, 7, PAINEIS[1]], unidades: [null, { no_unidade_saude: 'A' }] })).auth;
  assert.equal(v.paineis.opcoes.length, 2);
  assert.equal(v.contagemPaineis, '(1 disponível)');
  assert.equal(v.unidades.opcoes.length, 2);
});

test('an unsaved unit or monitor choice survives a re-render while it is still offered', () => {
  const s = logado({ unidades: [{ no_unidade_saude: 'A' }, { no_unidade_saude: 'B' }], monitoresDisponiveis: [{ id: 'D2', name: 'TV' }] });
  s.config.unidadeNome = 'A';
  const vista = (pendentes) => vistaOverlay(s, { apiBase: '', logado: true, templates: TEMPLATES_DISPONIVEIS, templateValido, pendentes }).auth;
  assert.equal(vista({ unidade: 'B' }).unidades.selecionado, 2);
  assert.equal(vista({ unidade: '' }).unidades.selecionado, 0, '"Todas as unidades" is a choice too');
  assert.equal(vista({ unidade: 'Sumiu' }).unidades.selecionado, 1, 'a choice no longer offered gives way to the stored value');
  assert.equal(vista({}).unidades.selecionado, 1);
  assert.equal(vista({ monitor: 'D2' }).monitores.selecionado, 1);
});

test('a stored choice an empty list cannot confirm stays selected as its own marked entry', () => {
  const casos = [
    // [list, stored member, state member holding the list, stored value, label of the kept entry]
    ['paineis', 'painelUrlSlug', 'paineisDoCliente', 'recepcao-centro', 'recepcao-centro (não confirmado)'],
    ['unidades', 'unidadeNome', 'unidades', 'UBS Centro', 'UBS Centro (não confirmado)'],
    ['monitores', 'monitorId', 'monitoresDisponiveis', '1:HDMI-1', '1:HDMI-1 (não confirmado)'],
  ];
  for (const [lista, membro, fonte, valor, rotulo] of casos) {
    const s = logado();
    s.config[membro] = valor;
    const v = ver(s).auth[lista];
    assert.deepEqual(v.opcoes.slice(1), [{ value: valor, label: rotulo }], lista);
    assert.equal(v.selecionado, 1, `${lista}: the kept entry is selected`);
    // A list that did load and lacks the value does not keep it.
    s[fonte] = lista === 'paineis' ? [PAINEIS[1]] : lista === 'unidades' ? [{ no_unidade_saude: 'Outra' }] : [{ id: 'D2', name: 'TV' }];
    assert.equal(ver(s).auth[lista].opcoes.length, 2, `${lista}: loaded`);
    assert.equal(ver(s).auth[lista].selecionado, -1, `${lista}: loaded, value absent`);
  }
  // Nothing stored: nothing added.
  assert.equal(ver(logado()).auth.unidades.opcoes.length, 1);
  // The operator's other choice wins over the kept entry.
  const s = logado();
  s.config.unidadeNome = 'UBS Centro';
  const v = vistaOverlay(s, { apiBase: '', logado: true, templates: TEMPLATES_DISPONIVEIS, templateValido, pendentes: { unidade: '' } });
  assert.equal(v.auth.unidades.selecionado, 0);
});

test('a list that failed to load says so once its load has ended', () => {
  const casos = [
    [logado({ falhaPaineis: true }), 'falha', false],
    [logado({ falhaPaineis: true, carregandoPaineis: true }), 'carregando', false],
    [logado({ falhaUnidades: true }), 'vazio', true],
    [logado({ falhaUnidades: true, carregandoUnidades: true }), 'vazio', false],
  ];
  for (const [s, hintPaineis, falhaUnidades] of casos) {
    assert.equal(tipoHintPaineis(s), hintPaineis);
    assert.equal(ver(s).auth.falhaUnidades, falhaUnidades);
  }
});

// The document skeleton as the shell serves it, before the controller runs:
// the server's custom style sheet targets these identifiers, classes and texts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb({ preparar: montar });
let pagina;

/** The file's own set-up, once the fixture is up. */
async function montar() {
  ({ pagina } = await suite.abrir({
    viewport: { width: 1280, height: 720 },
    antes: (p) => p.route('**/main.js', (r) => r.fulfill({ contentType: 'text/javascript', body: '' })),
    esperarInicio: false,
  }));
}

const hidden = 'hidden';
const disabled = 'disabled';
// [selector, classes, text (trimmed, whitespace collapsed) or null, state]
const ELEMENTOS = [
  ['#app', [], null],
  ['#overlay-config', ['overlay'], null, hidden],
  ['.config-box .config-tabs button[data-tab="config"]', ['tab-btn', 'active'], 'Configurações'],
  ['.config-tabs button[data-tab="logs"]', ['tab-btn'], 'Logs0'],
  ['#badge-logs', ['badge-logs'], '0'],
  ['#tab-logs', ['tab-pane'], null, hidden],
  ['#tab-logs .diag-box h3', [], '🔍 Diagnóstico Atual'],
  ['#diag-user', [], '(não logado)'],
  ['#diag-slug', ['big-slug'], '(nenhum)'],
  ['#diag-api', [], '—'],
  ['#btn-testar-api', ['btn-testar-api'], 'Testar API agora'],
  ['#teste-resultado-box', ['teste-resultado'], '📡 Resposta da última chamada:', hidden],
  ['#teste-resultado-pre', [], ''],
  ['#diag-grid', ['diag-grid'], ''],
  ['#diag-alert', ['diag-alert'], '', hidden],
  ['.logs-toolbar .logs-info', ['logs-info'], '📊 Status sync: aguardando · —'],
  ['#diag-status-sync', [], 'aguardando'],
  ['#diag-ultima-atu', [], '—'],
  ['#btn-limpar-logs', ['btn-link-mini'], 'Limpar'],
  ['#logs-container .logs-vazio', ['logs-vazio'], 'Nenhum log ainda. Eventos aparecerão aqui.'],
  ['.logs-rodape p', [], '📋 Esses logs mostram tudo que o painel está fazendo: chamadas de API, atualização de dados, erros, etc.'],
  ['#tab-config', ['tab-pane'], null],
  ['#tab-config h2', [], 'Quorvo'],
  ['#ambiente-status', ['ambiente-status'], 'Servidor: —'],
  ['#ambiente-url', [], '—'],
  ['#msg-bloqueio', ['bloqueio-alert'], '', hidden],
  ['#bloco-login .hint', ['hint'], 'Faça login com as credenciais da prefeitura ou abra com URL:?cliente=SLUG&painel=NOME-PAINEL'],
  ['#btn-login', ['btn-main'], 'ENTRAR'],
  ['#btn-login-label', [], 'ENTRAR'],
  ['#bloco-auth', [], null, hidden],
  ['#bloco-auth .status-ok', ['status-ok'], 'Conectado:'],
  ['#cfg-painel', [], '— Modo livre (sem personalização) —', disabled],
  ['#hint-paineis', ['hint'], ''],
  ['#cfg-unidade', [], 'Todas as unidades'],
  ['#hint-unidades', ['hint'], '', hidden],
  ['#cfg-template', [], '— Usar do painel —'],
  ['#hint-template', ['hint'], '', hidden],
  ['#cfg-monitor', [], 'Padrão'],
  ['#btn-recarregar', ['btn-secondary'], 'Recarregar'],
  ['#btn-salvar', ['btn-main', 'success'], 'SALVAR'],
  ['#btn-logout', ['btn-link'], 'Sair / Trocar conta'],
  ['#painel-header', ['painel-header'], null],
  ['#painel-logo', ['logo'], null, hidden],
  ['#painel-nome', ['painel-nome'], 'QUORVO'],
  ['#painel-unidade', [], 'Todas as unidades'],
  ['#data-hoje', ['data-hoje'], ''],
  ['#relogio', ['relogio'], ''],
  ['#hc-banco', ['hc-num'], '0'],
  ['#hc-fila', ['hc-num'], '0'],
  ['#sync-indicator', ['sync-indicator', 'sync-aguardando'], '—'],
  ['#sync-label', [], '—'],
  ['#chamada-atual', ['chamada-atual'], null],
  ['#chamada-vazia', ['chamada-vazia'], '📭AGUARDANDOPRÓXIMA CHAMADA'],
  ['#vazio-sub', ['vazio-sub'], ''],
  ['#chamada-conteudo', ['chamada-conteudo'], '📢 CHAMANDO AGORA', hidden],
  ['#cc-nome', ['paciente-nome'], ''],
  ['#cc-destino', [], ''],
  ['#cc-prof', ['profissional'], '', hidden],
  ['#cc-prof-nome', [], ''],
  ['#lista-container', ['lista-container'], null],
  ['#banner-relax', ['banner-relax'], '', hidden],
  ['.lista-header h2', [], 'FILA DE ESPERA 0'],
  ['#fila-count', ['badge-count'], '0'],
  ['#lista-stats', ['lista-stats'], ''],
  ['#scroll-fila', ['scroll-list'], '✅ Nenhum paciente aguardando no momento'],
  ['#video-container', ['video-container'], '', hidden],
  ['#footer-history', ['footer-history'], null],
  ['.history-label', ['history-label'], '📞 ÚLTIMASCHAMADAS'],
  ['#history-track', ['history-track'], 'Nenhuma chamada ainda hoje'],
  ['#rodape-texto', ['rodape-texto'], '', hidden],
  ['#chamada-fullscreen', ['chamada-fullscreen'], 'CHAMANDO AGORA'],
  ['#cf-nome', ['cf-nome'], ''],
  ['#cf-destino', [], ''],
  ['#cf-prof', ['cf-prof'], ''],
  ['#fab-config', ['fab-config'], '0'],
];

test('every element of the skeleton is there with its classes, text and state', async () => {
  const achados = await pagina.evaluate((lista) => lista.map(([sel]) => {
    const el = document.querySelector(sel);
    if (!el) return null;
    return {
      classes: [...el.classList],
      texto: el.textContent.replace(/\s+/g, ' ').trim(),
      oculto: el.style.display === 'none',
      desativado: el.disabled === true,
    };
  }), ELEMENTOS);
  ELEMENTOS.forEach(([sel, classes, texto, estado], i) => {
    const a = achados[i];
    assert.ok(a, `${sel} exists`);
    for (const c of classes) assert.ok(a.classes.includes(c), `${sel} has class ${c}`);
    if (texto !== null) assert.equal(a.texto.replace(/ /g, ''), texto.replace(/ /g, ''), `${sel} text`);
    assert.equal(a.oculto, estado === hidden, `${sel} hidden`);
    assert.equal(a.desativado, estado === disabled, `${sel} disabled`);
  });
});

test('head, root and order of the regions', async () => {
  const r = await pagina.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    viewport: document.querySelector('meta[name=viewport]').content,
    filhos: [...document.querySelector('#app').children].map((e) => e.id),
    tabindex: document.querySelector('#app').getAttribute('tabindex'),
    beep: { src: document.querySelector('#beep').getAttribute('src'), preload: document.querySelector('#beep').getAttribute('preload'), controls: document.querySelector('#beep').controls },
    fab: [document.querySelector('#fab-config').title, document.querySelector('#fab-config').getAttribute('aria-label')],
    ariaHidden: document.querySelector('#chamada-fullscreen').getAttribute('aria-hidden'),
    opcoesAmbiente: [...document.querySelectorAll('#cfg-ambiente option')].map((o) => o.value),
    externos: [...document.querySelectorAll('link[href^="http"], script[src^="http"]')].length,
  }));
  assert.equal(r.lang, 'pt-BR');
  assert.equal(r.title, 'Quorvo Cloud');
  assert.equal(r.viewport, 'width=device-width, initial-scale=1.0');
  assert.deepEqual(r.filhos, ['overlay-config', 'painel-header', 'chamada-atual', 'lista-container', 'video-container', 'footer-history', 'beep', 'chamada-fullscreen', 'fab-config']);
  assert.equal(r.tabindex, '0');
  assert.deepEqual(r.beep, { src: 'ding.mp3', preload: 'auto', controls: false });
  assert.deepEqual(r.fab, ['Configurações (tecla 0)', 'Abrir configurações']);
  assert.equal(r.ariaHidden, 'true');
  assert.deepEqual(r.opcoesAmbiente, ['prod', 'test']);
  assert.equal(r.externos, 0, 'nothing is loaded from the internet');
});

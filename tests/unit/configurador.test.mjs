// The settings road through the controller the page builds, with only the
// cloud, the host and the document's form fields standing in: a login brings
// both lists and a refresh, saving stores the overlay's choices (never the
// password) and applies them with one restart of the refresh timer, logging
// out forgets them; a refused login or lists that fail to load leave the
// stored settings as they were.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MSG_FALHA_CONEXAO } from '../../panel/app/configurador.js';
import { CHAVE_CONFIG } from '../../panel/app/configuracao.js';
import { criarEstado } from '../../panel/app/estado.js';
import { configVazia, formaArmazenada, novoPainelDefault } from '../../panel/lib/config.js';
import { MSG_LOGIN_PADRAO } from '../../panel/lib/login.js';
import { MSG_FALHA_SYNC } from '../../panel/lib/atendimentos.js';
import { montarSemPagina } from './support/painel-montado.mjs';

const FALHA = { success: false, error: 'offline' };

/** The answers of a cloud that accepts `ana` and has one unit, one panel and no attendance. */
const NUVEM = {
  LOGIN_PAINEL: { success: true, slug: 'demo' },
  'LER_DADOS_PAINEL:UNIDADES': { success: true, data: [{ no_unidade_saude: 'UBS Centro' }] },
  LISTAR_PAINEIS: { success: true, paineis: [{ url_slug: 'recepcao', nome: 'Recepção' }] },
  OBTER_PAINEL_CONFIG: { success: true, painel: { nome: 'Recepção', intervalo_atualizacao_ms: 5000 } },
};

/** The overlay's fields as the operator filled them. */
const CAMPOS = { 'login-user': 'ana', 'login-pass': 'segredo', 'cfg-unidade': 'UBS Centro', 'cfg-monitor': '', 'cfg-painel': 'recepcao', 'cfg-template': '' };

/**
 * The whole screen, in the full render's order: header, layout, current call,
 * queue, history, video, counters, sync indicator, overlay, diagnosis, logs.
 */
const TELA_INTEIRA = ['cabecalho', 'layout', 'chamada', 'fila', 'historico', 'video', 'contador', 'sync', 'overlay', 'diag', 'logs'];

/** A refresh that finds nothing: what a login or a save sets off. */
const REFRESH_SEM_DADOS = [
  'pedido LER_DADOS_PAINEL:VOZ_CBO_REGRAS', 'pedido LER_DADOS_PAINEL:ATENDIMENTOS', 'pedido OBTER_DADOS_TABELA_SINCRONIZADOS',
  'pedido legada ler_dados_painel:ATENDIMENTOS', `[SYNC] ${MSG_FALHA_SYNC}`,
];

/**
 * The controller over a fresh state holding `config`, stored as the page
 * stores it. `nuvem` answers by action (`acao:tipo` when there is a type); a
 * missing one fails.
 */
function montar({ nuvem = NUVEM, config = configVazia(), campos = {} } = {}) {
  const estado = criarEstado({ config: { ...config }, painel: novoPainelDefault(), ambiente: 'prod', agoraTs: 0 });
  const m = montarSemPagina({
    estado,
    campos: { ...CAMPOS, ...campos },
    nuvem: (_url, corpo) => {
      const nome = corpo.tipo ? `${corpo.acao}:${corpo.tipo}` : corpo.acao;
      return nome in nuvem ? nuvem[nome] : FALHA;
    },
  });
  if (config.slug) m.armazenamento.setItem(CHAVE_CONFIG, formaArmazenada(config));
  const guardado = () => JSON.parse(m.armazenamento.getItem(CHAVE_CONFIG));
  /** The steps taken, draws left out and the environment line shortened. */
  const passos = () => m.passos.filter((p) => !p.startsWith('desenho ')).map((p) => (p.startsWith('🌐 Ambiente: prod') ? 'ambiente prod' : p));
  /** The parts of the screen drawn last, as many as there are parts. */
  const ultimoDesenho = () => m.passos.slice(-TELA_INTEIRA.length).map((p) => p.replace(/^desenho /, ''));
  return { ...m, estado, guardado, passos, ultimoDesenho };
}

test('login brings both lists and a refresh; saving stores the choices and applies them; logout forgets them', async (t) => {
  const { painel, estado, guardado, passos, ultimoDesenho, erros, desenhado, desmontar } = montar();
  t.after(desmontar);
  await painel.fazerLogin();
  await desenhado();
  assert.deepEqual(passos(), [
    'ambiente prod', 'pedido LOGIN_PAINEL', '[LOGIN] ✓ Autenticado como demo',
    'pedido LER_DADOS_PAINEL:UNIDADES', 'pedido LISTAR_PAINEIS', '[LOGIN] 1 unidades, 1 painéis disponíveis',
    ...REFRESH_SEM_DADOS,
  ]);
  assert.deepEqual(ultimoDesenho(), TELA_INTEIRA, 'the whole screen is drawn at the end');
  assert.deepEqual(estado.config, { ...configVazia(), slug: 'demo', user: 'ana', pass: 'segredo', painelUrlSlug: 'recepcao' });
  assert.deepEqual(estado.unidades, [{ no_unidade_saude: 'UBS Centro' }]);
  assert.deepEqual([estado.msgBloqueio, estado.logando, guardado()], ['', false, null], 'the login lives in memory until saved');

  const antes = passos().length;
  await painel.salvarConfig();
  await desenhado();
  // Outside the shell the password store refuses: the password lives in memory.
  // The new interval restarts the refresh timer, once for the whole save.
  assert.deepEqual(passos().slice(antes), [
    '[LOGIN] ⚠️ Senha não guardada no cofre do sistema: vale só até o painel reiniciar',
    'monitor null', 'pedido OBTER_PAINEL_CONFIG', 'título Recepção · Painel', 'timer 5000', '⏱  Painel atualiza dados a cada 5000ms',
    ...REFRESH_SEM_DADOS,
  ]);
  assert.deepEqual(ultimoDesenho(), TELA_INTEIRA);
  assert.deepEqual(guardado(), { ...JSON.parse(formaArmazenada(estado.config)), unidadeNome: 'UBS Centro', templateOverride: null });
  assert.equal(guardado().pass, undefined, 'the stored record never holds the password');
  assert.equal(estado.painel.intervalo_atualizacao_ms, 5000);
  assert.equal(estado.showConfig, false);

  painel.resetLogin();
  await desenhado();
  assert.deepEqual([estado.config, estado.unidades, estado.paineisDoCliente, guardado()], [configVazia(), [], [], null]);
  assert.deepEqual(erros, []);
});

test('a refused or unusable login leaves the stored settings and asks for no list', async (t) => {
  const casos = [
    ['refused', { LOGIN_PAINEL: { success: false, error: 'Senha incorreta' } }, 'Senha incorreta', ['pedido LOGIN_PAINEL', '[LOGIN] ❌ Senha incorreta']],
    ['no answer from either endpoint', { LOGIN_PAINEL: null, login_painel: null }, MSG_LOGIN_PADRAO,
      ['pedido LOGIN_PAINEL', 'pedido legada login_painel', `[LOGIN] ❌ ${MSG_LOGIN_PADRAO}`]],
    ['accepted without a tenant', { LOGIN_PAINEL: { success: true } }, MSG_FALHA_CONEXAO, ['pedido LOGIN_PAINEL']],
  ];
  const anterior = { ...configVazia(), slug: 'velho', user: 'bia', pass: 'antiga', painelUrlSlug: 'sala' };
  for (const [nome, nuvem, msg, pedidos] of casos) {
    const { painel, estado, guardado, passos, desenhado, desmontar } = montar({ nuvem, config: anterior });
    try {
      await painel.fazerLogin();
      await desenhado();
      assert.deepEqual(passos(), ['ambiente prod', ...pedidos], nome);
      assert.equal(estado.msgBloqueio, msg, nome);
      assert.deepEqual([estado.config, guardado(), estado.logando], [anterior, JSON.parse(formaArmazenada(anterior)), false], nome);
    } finally {
      desmontar();
    }
  }
  const { painel, estado, passos, desenhado, desmontar } = montar({ campos: { 'login-pass': '' } });
  t.after(desmontar);
  await painel.fazerLogin();
  await desenhado();
  assert.deepEqual([passos(), estado.msgBloqueio], [[], 'Preencha usuário e senha'], 'empty fields: nothing asked');
});

test('opening with lists that fail to load shows their failure and keeps the stored settings', async (t) => {
  const anterior = { ...configVazia(), slug: 'demo', user: 'ana', pass: 'segredo', painelUrlSlug: 'recepcao', unidadeNome: 'UBS Centro' };
  const { painel, estado, guardado, passos, erros, desenhado, desmontar } = montar({ nuvem: {}, config: anterior });
  t.after(desmontar);
  await painel.abrirConfig();
  await desenhado();
  assert.deepEqual(passos(), [
    'pedido LER_DADOS_PAINEL:UNIDADES', 'pedido OBTER_DADOS_TABELA_SINCRONIZADOS', 'pedido legada ler_dados_painel:UNIDADES',
    'pedido LISTAR_PAINEIS',
  ]);
  assert.deepEqual([estado.falhaUnidades, estado.falhaPaineis, estado.unidades, estado.paineisDoCliente], [true, true, [], []]);
  assert.deepEqual([estado.showConfig, estado.activeTab], [true, 'config']);
  assert.deepEqual([estado.config, guardado()], [anterior, JSON.parse(formaArmazenada(anterior))]);
  assert.deepEqual(erros, []);
});

// The settings road wired with fakes, its loaders included: a login brings
// both lists and a refresh, saving stores the overlay's choices and applies
// them, logging out forgets them; a refused login or lists that fail to load
// leave the stored settings as they were.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { criarConfigurador, MSG_FALHA_CONEXAO } from '../../panel/app/configurador.js';
import { criarCarregadores } from '../../panel/app/carregadores.js';
import { criarEstado } from '../../panel/app/estado.js';
import { configVazia, novoPainelDefault } from '../../panel/lib/config.js';
import { MSG_LOGIN_PADRAO } from '../../panel/lib/login.js';

const NOVA = 'https://nuvem.test/api.php';
const LEGADA = 'https://nuvem.test/sincronizar.php';
const FALHA = { success: false, error: 'offline' };

/** The answers of a cloud that accepts `ana` and has one unit and one panel. */
const NUVEM = {
  LOGIN_PAINEL: { success: true, slug: 'demo' },
  'LER_DADOS_PAINEL:UNIDADES': { success: true, data: [{ no_unidade_saude: 'UBS Centro' }] },
  LISTAR_PAINEIS: { success: true, paineis: [{ url_slug: 'recepcao', nome: 'Recepção' }] },
  OBTER_PAINEL_CONFIG: { success: true, painel: { nome: 'Recepção', intervalo_atualizacao_ms: 5000 } },
};

/**
 * The two modules over a fresh state, as main.js wires them. `nuvem` answers
 * by action (`acao:tipo` when there is a type), a missing one fails; the
 * stored settings live in `guardado`; every effect goes to `passos`.
 */
function montar({ nuvem = NUVEM, config = configVazia(), campos = {} } = {}) {
  const estado = criarEstado({ config: { ...config }, painel: novoPainelDefault(), ambiente: 'prod', agoraTs: 0 });
  const guardado = { config: config.slug ? { ...config } : null };
  const passos = [];
  const erros = [];
  const anotar = (nome) => () => passos.push(nome);
  const pedir = async (url, corpo) => {
    const nome = corpo.tipo ? `${corpo.acao}:${corpo.tipo}` : corpo.acao;
    passos.push(`${url === LEGADA ? 'legada' : 'nova'} ${nome}`);
    return nome in nuvem ? nuvem[nome] : FALHA;
  };
  const enderecos = { nova: () => NOVA, legada: () => LEGADA };
  const comuns = { pedir, enderecos, renderOverlay: () => {}, log: (area, msg, tipo) => passos.push(`${area} ${tipo} ${msg}`) };
  const carregadores = criarCarregadores({
    estado,
    efeitos: {
      ...comuns,
      reaplicarTimer: anotar('timer'),
      definirTitulo: (t) => passos.push(`título ${t}`),
      agora: () => 1000,
      consola: { error: (m) => erros.push(m), warn: () => {} },
    },
  });
  const configurador = criarConfigurador({
    estado,
    efeitos: {
      ...comuns,
      fixarAmbiente: (amb) => passos.push(`ambiente ${amb}`),
      formulario: {
        credenciais: () => ({ user: 'ana', pass: 'segredo', ...campos }),
        escolhas: () => ({ unidade: 'UBS Centro', monitor: '', painel: 'recepcao', template: '', ...campos }),
      },
      esquecerEscolhas: () => {},
      carregarUnidades: carregadores.carregarUnidades,
      carregarPaineis: carregadores.carregarPaineis,
      carregarPainelConfig: carregadores.carregarPainelConfig,
      carregarMonitores: anotar('monitores'),
      carregarMonitoresUmaVez: async () => {},
      temShell: () => false,
      salvarConfigArmazenada: async () => {
        guardado.config = { ...estado.config };
        passos.push('guardar');
      },
      removerConfigArmazenada: async () => {
        guardado.config = null;
        passos.push('remover');
      },
      escolherMonitor: async (id) => passos.push(`monitor ${id}`),
      atualizarDados: anotar('atualizar'),
      reaplicarTimer: anotar('timer'),
      renderDiag: () => {},
      renderTudo: anotar('renderTudo'),
      consola: { error: (m) => erros.push(m) },
    },
  });
  return { configurador, estado, guardado, passos, erros };
}

test('login brings both lists and a refresh; saving stores the choices and applies them; logout forgets them', async () => {
  const { configurador, estado, guardado, passos, erros } = montar();
  await configurador.fazerLogin();
  assert.deepEqual(passos, [
    'ambiente prod', 'nova LOGIN_PAINEL', 'LOGIN success ✓ Autenticado como demo',
    'nova LER_DADOS_PAINEL:UNIDADES', 'nova LISTAR_PAINEIS',
    'LOGIN info 1 unidades, 1 painéis disponíveis', 'atualizar', 'renderTudo',
  ]);
  assert.deepEqual(estado.config, { ...configVazia(), slug: 'demo', user: 'ana', pass: 'segredo', painelUrlSlug: 'recepcao' });
  assert.deepEqual(estado.unidades, [{ no_unidade_saude: 'UBS Centro' }]);
  assert.deepEqual([estado.msgBloqueio, estado.logando, guardado.config], ['', false, null], 'the login lives in memory until saved');

  passos.length = 0;
  await configurador.salvarConfig();
  // The new interval restarts the refresh timer, once for the whole save.
  assert.deepEqual(passos, ['guardar', 'monitor null', 'nova OBTER_PAINEL_CONFIG', 'título Recepção · Painel', 'timer', 'atualizar', 'renderTudo']);
  assert.deepEqual(guardado.config, { ...estado.config, unidadeNome: 'UBS Centro', templateOverride: null });
  assert.equal(estado.painel.intervalo_atualizacao_ms, 5000);
  assert.equal(estado.showConfig, false);

  configurador.resetLogin();
  await Promise.resolve();
  assert.deepEqual([estado.config, estado.unidades, estado.paineisDoCliente, guardado.config], [configVazia(), [], [], null]);
  assert.deepEqual(erros, []);
});

test('a refused or unusable login leaves the stored settings and asks for no list', async () => {
  const casos = [
    ['refused', { LOGIN_PAINEL: { success: false, error: 'Senha incorreta' } }, 'Senha incorreta', ['nova LOGIN_PAINEL', 'LOGIN error ❌ Senha incorreta']],
    ['no answer from either endpoint', { LOGIN_PAINEL: null, login_painel: null }, MSG_LOGIN_PADRAO, ['nova LOGIN_PAINEL', 'legada login_painel', `LOGIN error ❌ ${MSG_LOGIN_PADRAO}`]],
    ['accepted without a tenant', { LOGIN_PAINEL: { success: true } }, MSG_FALHA_CONEXAO, ['nova LOGIN_PAINEL']],
  ];
  const anterior = { ...configVazia(), slug: 'velho', user: 'bia', pass: 'antiga', painelUrlSlug: 'sala' };
  for (const [nome, nuvem, msg, pedidos] of casos) {
    const { configurador, estado, guardado, passos } = montar({ nuvem, config: anterior });
    await configurador.fazerLogin();
    assert.deepEqual(passos, ['ambiente prod', ...pedidos, 'renderTudo'], nome);
    assert.equal(estado.msgBloqueio, msg, nome);
    assert.deepEqual([estado.config, guardado.config, estado.logando], [anterior, anterior, false], nome);
  }
  const { configurador, estado, passos } = montar({ campos: { pass: '' } });
  await configurador.fazerLogin();
  assert.deepEqual([passos, estado.msgBloqueio], [[], 'Preencha usuário e senha'], 'empty fields: nothing asked');
});

test('opening with lists that fail to load shows their failure and keeps the stored settings', async () => {
  const anterior = { ...configVazia(), slug: 'demo', user: 'ana', pass: 'segredo', painelUrlSlug: 'recepcao', unidadeNome: 'UBS Centro' };
  const { configurador, estado, guardado, passos, erros } = montar({ nuvem: {}, config: anterior });
  await configurador.abrirConfig();
  assert.deepEqual(passos, [
    'nova LER_DADOS_PAINEL:UNIDADES', 'nova OBTER_DADOS_TABELA_SINCRONIZADOS', 'legada ler_dados_painel:UNIDADES',
    'nova LISTAR_PAINEIS',
  ]);
  assert.deepEqual([estado.falhaUnidades, estado.falhaPaineis, estado.unidades, estado.paineisDoCliente], [true, true, [], []]);
  assert.deepEqual([estado.showConfig, estado.activeTab], [true, 'config']);
  assert.deepEqual([estado.config, guardado.config], [anterior, anterior]);
  assert.deepEqual(erros, []);
});

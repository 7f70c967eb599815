// The panel under the cloud's faults: each case breaks the stand-in in one
// way while a patient is called, then mends it. Throughout, the panel keeps
// its last data, its sync indicator and empty-state text say what is true,
// the call is announced exactly once, and the first good answer brings it
// back without a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptShell } from './support/controlador.mjs';
import { scriptFalaWeb } from './support/fala.mjs';
import { scriptFimAutomatico } from './support/fala-automatica.mjs';
import { abrirComFala } from './support/anuncio.mjs';
import { entrar, esperarFimLogin } from './support/operador.mjs';
import { assentar, ticks, retrato } from './support/sincronia.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';
import { iniciarCloudsim } from './support/cloudsim.mjs';

const registro = (id, nome, status = 'AGUARDANDO') => ({
  id_atendimento: id, nome_paciente: nome, status_atendimento: status, unidade_saude: 'UBS Centro',
  tipo_atendimento: 'CRM', nome_profissional: 'Dr. Rui', cbo: '', classificacao_risco: 'VERDE', prioridade_risco: 1,
  dt_inicio: '2026-01-05T08:00:00',
});
const TRES = [registro(1, 'ANA'), registro(2, 'BRUNO'), registro(3, 'CAIO')];
const CHAMADA = { status_atendimento: 'EM ATENDIMENTO' };
const comChamada = (lista) => lista.map((r) => (r.id_atendimento === 1 ? { ...r, ...CHAMADA } : r));
const FALHA_CONEXAO = '⚠️ Falha de conexão com o servidor. Verifique o ambiente (tecla 0).';

const suite = suiteComNuvem();

const regras = (falhas) => ({
  falhar: () => suite.nuvem.controle('POST', 'falhas', { falhas }),
  recuperar: () => suite.nuvem.controle('DELETE', 'falhas'),
});
const todas = (modo, extra = {}) => regras([{ modo, ...extra }]);

/** Stops the stand-in's process and starts a fresh one on the same port. */
const processoParado = {
  falhar: async () => { await suite.nuvem.close(); },
  mudar: null, // nobody to tell while it is down; the new process gets the changed list
  recuperar: async (base) => {
    const porta = new URL(suite.nuvem.base).port;
    suite.nuvem = await iniciarCloudsim(['--paused', '--seed', '1', '--port', porta]);
    await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: comChamada(base) });
  },
};

/**
 * Each case: how the cloud fails and mends, how many refresh intervals the
 * fault lasts, and whether refreshes still succeed meanwhile ('ok') or not ('erro').
 */
const casos = [
  { nome: 'server down for 10 minutes (every connection dropped)', ...todas('derrubar'), intervalos: 300, durante: 'erro' },
  { nome: 'server down with an empty waiting room', base: [], ...todas('derrubar'), intervalos: 10, durante: 'erro' },
  { nome: 'the process stopped and restarted on the same port', ...processoParado, intervalos: 10, durante: 'erro' },
  { nome: 'every answer 3x the refresh interval late (refreshes overlap)', ...todas('latencia', { latencia_ms: 6000 }), intervalos: 3, durante: 'ok' },
  { nome: 'HTTP 500 with a JSON error', ...todas('status', { status: 500 }), intervalos: 3, durante: 'erro' },
  { nome: 'bodies that are not JSON', ...todas('nao_json'), intervalos: 3, durante: 'erro' },
  { nome: 'empty bodies', ...todas('vazio'), intervalos: 3, durante: 'erro' },
  { nome: 'the JSON null', ...todas('null'), intervalos: 3, durante: 'erro' },
  { nome: 'success missing', ...todas('sem_success'), intervalos: 3, durante: 'erro' },
  {
    nome: 'lists with null elements',
    falhar: () => suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: [null, ...TRES, null] }),
    recuperar: () => suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: comChamada(TRES) }),
    intervalos: 3,
    durante: 'ok',
  },
  {
    nome: 'the main source failing while the others answer',
    ...regras([{ modo: 'status', status: 500, acao: 'LER_DADOS_PAINEL', tipo: 'ATENDIMENTOS' }]),
    intervalos: 3,
    durante: 'ok',
  },
  {
    nome: 'login during an outage',
    ...todas('derrubar'),
    intervalos: 3,
    durante: 'erro',
    async enquanto(pagina) {
      await pagina.keyboard.press('0');
      await pagina.click('#btn-logout');
      const antes = await pagina.evaluate(() => localStorage.getItem('painel_v6'));
      await entrar(pagina, 'operador', 'demo123');
      await esperarFimLogin(pagina);
      const depois = await pagina.evaluate(() => ({ v6: localStorage.getItem('painel_v6'), msg: globalThis.__painel.overlay().bloqueio }));
      assert.notEqual(depois.msg, '', 'the failed login says so');
      assert.equal(depois.v6, antes, 'a failed login stores nothing');
    },
    async aposRecuperar(pagina) {
      await entrar(pagina, 'operador', 'demo123');
      await esperarFimLogin(pagina);
      await pagina.waitForFunction(() => globalThis.__painel.config().slug === 'demo');
      await pagina.keyboard.press('Escape');
    },
  },
];

async function abrir() {
  const v6 = JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: 'recepcao-centro' });
  const aberto = await abrirComFala(suite, {
    nuvem: suite.nuvem.base,
    armazenamento: { painel_v6: v6, __cofre: 'demo123' },
    scripts: [scriptFalaWeb(), scriptFimAutomatico(), scriptShell()],
  });
  await assentar(aberto.pagina);
  await aberto.pagina.waitForFunction(() => globalThis.__painel.painel()?.url_slug === 'recepcao-centro');
  return aberto;
}

for (const caso of casos) {
  test(`cloud fault: ${caso.nome}`, { skip: semNuvem ?? false }, async () => {
    const base = caso.base ?? TRES;
    await suite.nuvem.controle('POST', 'reset');
    await suite.nuvem.controle('DELETE', 'falhas');
    await suite.nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: base });
    const { contexto, pagina, erros } = await abrir();
    try {
      await ticks(pagina, 1);
      const inicial = await retrato(pagina);
      assert.equal(inicial.sync, 'ok');
      assert.equal(inicial.pacientes, base.length);

      await caso.falhar();
      if (caso.mudar !== null) {
        await suite.nuvem.controle('PATCH', 'atendimentos', { slug: 'demo', id_atendimento: 1, campos: { ...registro(1, 'ANA'), ...CHAMADA } });
      }
      await ticks(pagina, caso.intervalos);
      if (caso.enquanto) await caso.enquanto(pagina);
      const durante = await retrato(pagina);
      assert.equal(durante.sync, caso.durante);
      assert.deepEqual(durante.classe, [`sync-${caso.durante}`]);
      if (caso.durante === 'erro') {
        assert.equal(durante.pacientes, inicial.pacientes, 'the last data is kept');
        assert.equal(durante.cartoes, inicial.cartoes);
        assert.equal(durante.vazio, base.length ? `${base.length} paciente(s) na fila` : FALHA_CONEXAO);
        assert.deepEqual(durante.frases, [], 'nothing to announce while nothing arrives');
      } else {
        assert.equal(durante.cartoes, TRES.length, 'the new data is shown, and no null becomes a card');
      }

      await caso.recuperar(base);
      if (caso.aposRecuperar) await caso.aposRecuperar(pagina);
      await ticks(pagina, 1);
      const depois = await retrato(pagina);
      assert.equal(depois.sync, 'ok', 'the first good answer brings the panel back');
      assert.deepEqual(depois.classe, ['sync-ok']);
      assert.equal(depois.pacientes, Math.max(base.length, 1));
      // Time for the announcement to run to its end, and then some.
      await ticks(pagina, 4);
      const fim = await retrato(pagina);
      assert.equal(fim.frases.filter((f) => /\bANA\b/.test(f)).length, 1, `ANA announced once: ${fim.frases}`);
      assert.equal(fim.frases.length, 1, `only ANA was called: ${fim.frases}`);
      assert.deepEqual(fim.historico, ['ANA']);
      assert.deepEqual(erros.map(String), []);
    } finally {
      await contexto.close();
    }
  });
}

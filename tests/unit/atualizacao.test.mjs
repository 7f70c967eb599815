// The refresh wired with fakes: the sources are asked in order, the richest
// answer goes to call detection and into the state, the regions re-render;
// a refresh with no usable source, a failing region or an overtaken refresh
// leaves the panel consistent.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { criarAtualizacao } from '../../panel/app/atualizacao.js';
import { MSG_FALHA_SYNC } from '../../panel/lib/atendimentos.js';
import { respostaFalha } from '../../panel/lib/http.js';

const NOVA = 'https://nuvem.test/api.php';
const LEGADA = 'https://nuvem.test/sincronizar.php';
const at = (id) => ({ id_atendimento: id, status_atendimento: 'AGUARDANDO', nome_paciente: `P${id}` });

/**
 * A refresh over a fresh state; `responder(url, corpo)` answers each request,
 * `quebrados` names regions whose renderer throws. Everything done goes to
 * `passos`, in order.
 */
function montar(responder, quebrados = []) {
  const estado = { config: { slug: 'demo' }, pacientes: [at(9)], statusSync: 'aguardando', ultimaAtualizacao: '—' };
  const passos = [];
  const erros = [];
  const regiao = (nome) => () => {
    passos.push(nome);
    if (quebrados.includes(nome)) throw new Error('quebrado');
  };
  const atualizacao = criarAtualizacao({
    estado,
    efeitos: {
      pedir: async (url, corpo) => {
        passos.push(`${url === NOVA ? 'nova' : 'legada'}:${corpo.acao}`);
        return responder(url, corpo);
      },
      enderecos: { nova: () => NOVA, legada: () => LEGADA },
      carregarRegrasVoz: () => passos.push('regras'),
      detectar: (dados) => passos.push(`detectar ${dados.length} (antes ${estado.pacientes.length})`),
      log: (area, msg, tipo) => passos.push(`${area} ${tipo} ${msg}`),
      tamanhoFila: () => estado.pacientes.length,
      renderSync: regiao('sync:' + 'inicio'),
      regioes: { renderFila: regiao('renderFila'), renderContador: regiao('renderContador'), renderDiag: regiao('renderDiag') },
      agora: () => new Date(2026, 11, 15, 9, 30, 5).getTime(),
      consola: { error: (m) => erros.push(m) },
    },
  });
  return { atualizacao, estado, passos, erros };
}

test('a refresh asks the sources in order and applies the richest answer', async () => {
  const { atualizacao, estado, passos, erros } = montar((url, corpo) => {
    if (corpo.acao === 'LER_DADOS_PAINEL') return { success: true, data: [at(1)] };
    return { success: true, dados: { atendimentos: [at(2), at(3)] } };
  });
  const aplicando = atualizacao.atualizar();
  assert.equal(estado.statusSync, 'sincronizando');
  await aplicando;
  assert.deepEqual(passos, [
    'regras', 'sync:inicio', 'nova:LER_DADOS_PAINEL', 'nova:OBTER_DADOS_TABELA_SINCRONIZADOS',
    // Detection sees the new list while the state still holds the old one.
    'detectar 2 (antes 1)',
    'SYNC success ✓ OBTER_DADOS_TABELA_SINCRONIZADOS: 2 atendimentos · fila=2 · [OBTER_DADOS_TABELA_SINCRONIZADOS=2, LER_DADOS_PAINEL=1]',
    'renderFila', 'renderContador', 'renderDiag',
  ]);
  assert.deepEqual(estado.pacientes.map((p) => p.nome_paciente), ['P2', 'P3']);
  assert.deepEqual([estado.statusSync, estado.ultimaAtualizacao], ['ok', '09:30:05']);
  assert.deepEqual(atualizacao.seq, { iniciada: 1, aplicada: 1 });
  assert.deepEqual(erros, []);
});

test('no usable source: the sync fails visibly, the list stays and every region still renders', async () => {
  const { atualizacao, estado, passos, erros } = montar(() => ({ success: false, error: 'offline' }), ['renderFila']);
  await atualizacao.atualizar();
  assert.deepEqual(passos.slice(2), [
    'nova:LER_DADOS_PAINEL', 'nova:OBTER_DADOS_TABELA_SINCRONIZADOS', 'legada:ler_dados_painel',
    `SYNC error ${MSG_FALHA_SYNC}`, 'renderFila', 'renderContador', 'renderDiag',
  ]);
  assert.deepEqual(estado.pacientes.map((p) => p.nome_paciente), ['P9']);
  assert.equal(estado.statusSync, 'erro');
  assert.deepEqual(erros, ['renderFila falhou:']);
});

test('a refresh overtaken by a newer one asks no further source and is dropped', async () => {
  const respostas = [];
  const { atualizacao, estado, passos } = montar(() => new Promise((ok) => respostas.push(ok)));
  const velha = atualizacao.atualizar();
  const nova = atualizacao.atualizar();
  const responder = async (i, dados) => {
    for (let k = 0; k < 20 && !respostas[i]; k++) await new Promise((ok) => setImmediate(ok));
    respostas[i]({ success: true, data: dados });
  };
  // Requests in the order they are made: old 1st source, new 1st, new 2nd.
  await responder(1, [at(4), at(5)]);
  await responder(2, []);
  await nova;
  await responder(0, [at(1)]);
  await velha;
  assert.equal(respostas.length, 3, 'the old refresh never asks its second source');
  assert.deepEqual(atualizacao.seq, { iniciada: 2, aplicada: 2 });
  assert.deepEqual(estado.pacientes.map((p) => p.nome_paciente), ['P4', 'P5']);
  assert.equal(passos.filter((p) => p.startsWith('detectar')).length, 1);
  assert.equal(passos.filter((p) => p.startsWith('SYNC')).length, 1, 'the dropped refresh writes no line');
  assert.deepEqual(atualizacao.contagem().voo, { emCurso: 0, comRespostas: 0, maximo: 2, adiadas: 0, descartadas: 1 });
});

test('while the cloud answers, refreshes under way are bounded; while it is silent, none is held back', async () => {
  const pendentes = [];
  const { atualizacao } = montar(() => new Promise((ok) => pendentes.push(ok)));
  const rodar = async () => {
    for (let k = 0; k < 20; k++) await new Promise((ok) => setImmediate(ok));
  };
  const responder = (r) => pendentes.shift()(r);
  const contagem = () => {
    const { iniciadas, voo } = atualizacao.contagem();
    return [iniciadas, voo.comRespostas, voo.adiadas];
  };
  // No answer yet (a silent cloud): every call starts a refresh.
  const emCurso = [atualizacao.atualizar(), atualizacao.atualizar(), atualizacao.atualizar()];
  await rodar();
  assert.deepEqual(contagem(), [3, 0, 0]);
  // The first is answered: enough are under way, the next call starts nothing.
  responder({ success: true, data: [at(1)] });
  await rodar();
  emCurso.push(atualizacao.atualizar());
  assert.deepEqual(contagem(), [3, 1, 1]);
  // A request that got no answer holds nothing; the others are still under way.
  responder(respostaFalha('sem resposta em 10 s (tempo esgotado)'));
  responder(respostaFalha('sem resposta em 10 s (tempo esgotado)'));
  await rodar();
  emCurso.push(atualizacao.atualizar());
  assert.deepEqual(contagem(), [3, 1, 2]);
  // The answered one ends: nothing holds an answer, the next call starts at once.
  responder({ success: true, data: [] });
  await rodar();
  emCurso.push(atualizacao.atualizar());
  assert.deepEqual(contagem(), [4, 0, 2]);
  while (pendentes.length > 0) {
    responder({ success: true, data: [] });
    await rodar();
  }
  await Promise.all(emCurso);
  assert.deepEqual(contagem(), [4, 0, 2]);
});

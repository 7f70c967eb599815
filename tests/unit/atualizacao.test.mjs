// The refresh through the controller the page builds, with only the cloud,
// the host and the document standing in: the sources are asked in order, the
// richest answer goes to call detection and into the state, the regions are
// drawn; a refresh with no usable source, a failing region or an overtaken
// refresh leaves the panel consistent, and refreshes under way are bounded
// while the cloud answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { criarEstado } from '../../panel/app/estado.js';
import { PARTES_DOS_DADOS } from '../../panel/app/tela.js';
import { novoPainelDefault } from '../../panel/lib/config.js';
import { MSG_FALHA_SYNC } from '../../panel/lib/atendimentos.js';
import { respostaFalha } from '../../panel/lib/http.js';
import { montarSemPagina } from './support/painel-montado.mjs';

const at = (id, status = 'AGUARDANDO') => ({ id_atendimento: id, status_atendimento: status, nome_paciente: `P${id}` });
const AGORA = new Date(2026, 11, 15, 9, 30, 5).getTime();

/**
 * The controller over a fresh state holding one attendance, at a fixed time.
 * `responder(corpo)` answers each attendance request (the voice rules get an
 * empty list at once); `quebrados` names parts of the screen whose drawing throws.
 */
function montar(responder, quebrados = []) {
  const estado = criarEstado({ config: { slug: 'demo' }, painel: novoPainelDefault(), ambiente: 'prod', agoraTs: AGORA });
  estado.pacientes = [at(9)];
  const agoraReal = Date.now;
  Date.now = () => AGORA;
  const m = montarSemPagina({
    estado,
    nuvem: (_url, corpo) => (corpo.tipo === 'VOZ_CBO_REGRAS' ? { success: true, data: [] } : responder(corpo)),
  });
  for (const parte of quebrados) {
    m.desenhos[parte] = () => {
      throw new Error('quebrado');
    };
  }
  /** The requests for attendances and the log lines, in order (no draw, no voice rules). */
  const passos = () => m.passos.filter((p) => !p.startsWith('desenho ') && !p.includes('VOZ_CBO_REGRAS'));
  /** The parts of the screen drawn, in order. */
  const desenhos = () => m.passos.filter((p) => p.startsWith('desenho ')).map((p) => p.slice('desenho '.length));
  const desmontar = () => {
    m.desmontar();
    Date.now = agoraReal;
  };
  return { ...m, atualizacao: m.painel, estado, passos, desenhos, desmontar };
}

test('a refresh asks the sources in order and applies the richest answer', async (t) => {
  const { atualizacao, estado, passos, desenhos, erros, desenhado, desmontar } = montar((corpo) => {
    if (corpo.acao === 'LER_DADOS_PAINEL') return { success: true, data: [at(1)] };
    return { success: true, dados: { atendimentos: [at(2), at(3, 'EM ATENDIMENTO')] } };
  });
  t.after(desmontar);
  const aplicando = atualizacao.atualizarDados();
  assert.equal(estado.statusSync, 'sincronizando');
  await aplicando;
  await desenhado();
  assert.deepEqual(passos(), [
    'pedido LER_DADOS_PAINEL:ATENDIMENTOS', 'pedido OBTER_DADOS_TABELA_SINCRONIZADOS',
    // Detection gets the chosen answer: its call is queued and logged.
    '[CHAMADA] 📢 P. → Atendimento',
    '[SYNC] ✓ OBTER_DADOS_TABELA_SINCRONIZADOS: 2 atendimentos · fila=2 · [OBTER_DADOS_TABELA_SINCRONIZADOS=2, LER_DADOS_PAINEL=1]',
  ]);
  assert.deepEqual(estado.filaAudio.map((i) => i.nome_paciente), ['P3']);
  assert.deepEqual(estado.pacientes.map((p) => p.nome_paciente), ['P2', 'P3']);
  assert.deepEqual([estado.statusSync, estado.ultimaAtualizacao], ['ok', '09:30:05']);
  assert.ok(PARTES_DOS_DADOS.every((p) => desenhos().includes(p)), `every region of the data is drawn: ${desenhos()}`);
  assert.deepEqual(atualizacao.contagemAtualizacoes(), { iniciadas: 1, aplicada: 1, voo: { emCurso: 0, comRespostas: 0, maximo: 1, adiadas: 0, descartadas: 0 } });
  assert.deepEqual(erros, []);
});

test('no usable source: the sync fails visibly, the list stays and every region still draws', async (t) => {
  const { atualizacao, estado, passos, desenhos, erros, desenhado, desmontar } = montar(() => ({ success: false, error: 'offline' }), ['fila']);
  t.after(desmontar);
  await atualizacao.atualizarDados();
  await desenhado();
  assert.deepEqual(passos(), [
    'pedido LER_DADOS_PAINEL:ATENDIMENTOS', 'pedido OBTER_DADOS_TABELA_SINCRONIZADOS', 'pedido legada ler_dados_painel:ATENDIMENTOS',
    `[SYNC] ${MSG_FALHA_SYNC}`,
  ]);
  assert.deepEqual(estado.pacientes.map((p) => p.nome_paciente), ['P9']);
  assert.equal(estado.statusSync, 'erro');
  assert.ok(['contador', 'sync', 'diag'].every((p) => desenhos().includes(p)), `the other regions are drawn: ${desenhos()}`);
  assert.deepEqual(erros.map((l) => l.replace(/ Error: .*$/, '')), ['renderFila falhou:']);
});

test('a refresh overtaken by a newer one asks no further source and is dropped', async (t) => {
  const respostas = [];
  const { atualizacao, estado, passos, desmontar } = montar(() => new Promise((ok) => respostas.push(ok)));
  t.after(desmontar);
  const velha = atualizacao.atualizarDados();
  const nova = atualizacao.atualizarDados();
  const responder = async (i, dados) => {
    for (let k = 0; k < 20 && !respostas[i]; k++) await new Promise((ok) => setImmediate(ok));
    respostas[i]({ success: true, data: dados });
  };
  // Requests in the order they are made: old 1st source, new 1st, new 2nd.
  await responder(1, [at(4), at(5)]);
  await responder(2, []);
  await nova;
  // The old answer holds a call: were it applied, the call would be queued.
  await responder(0, [at(1, 'EM ATENDIMENTO')]);
  await velha;
  assert.equal(respostas.length, 3, 'the old refresh never asks its second source');
  assert.deepEqual(estado.pacientes.map((p) => p.nome_paciente), ['P4', 'P5']);
  assert.deepEqual(estado.filaAudio, [], 'the dropped answer goes to no detection');
  assert.equal(passos().filter((p) => p.startsWith('[SYNC]')).length, 1, 'the dropped refresh writes no line');
  assert.deepEqual(atualizacao.contagemAtualizacoes(), { iniciadas: 2, aplicada: 2, voo: { emCurso: 0, comRespostas: 0, maximo: 2, adiadas: 0, descartadas: 1 } });
});

test('while the cloud answers, refreshes under way are bounded; while it is silent, none is held back', async (t) => {
  const pendentes = [];
  const { atualizacao, desmontar } = montar(() => new Promise((ok) => pendentes.push(ok)));
  t.after(desmontar);
  const rodar = async () => {
    for (let k = 0; k < 20; k++) await new Promise((ok) => setImmediate(ok));
  };
  const responder = (r) => pendentes.shift()(r);
  const contagem = () => {
    const { iniciadas, voo } = atualizacao.contagemAtualizacoes();
    return [iniciadas, voo.comRespostas, voo.adiadas];
  };
  // No answer yet (a silent cloud): every call starts a refresh.
  const emCurso = [atualizacao.atualizarDados(), atualizacao.atualizarDados(), atualizacao.atualizarDados()];
  await rodar();
  assert.deepEqual(contagem(), [3, 0, 0]);
  // The first is answered: enough are under way, the next call starts nothing.
  responder({ success: true, data: [at(1)] });
  await rodar();
  emCurso.push(atualizacao.atualizarDados());
  assert.deepEqual(contagem(), [3, 1, 1]);
  // A request that got no answer holds nothing; the others are still under way.
  responder(respostaFalha('sem resposta em 10 s (tempo esgotado)'));
  responder(respostaFalha('sem resposta em 10 s (tempo esgotado)'));
  await rodar();
  emCurso.push(atualizacao.atualizarDados());
  assert.deepEqual(contagem(), [3, 1, 2]);
  // The answered one ends: nothing holds an answer, the next call starts at once.
  responder({ success: true, data: [] });
  await rodar();
  emCurso.push(atualizacao.atualizarDados());
  assert.deepEqual(contagem(), [4, 0, 2]);
  while (pendentes.length > 0) {
    responder({ success: true, data: [] });
    await rodar();
  }
  await Promise.all(emCurso);
  assert.deepEqual(contagem(), [4, 0, 2]);
});

// The road of one call, from the refresh timer to the voice and the history
// upload, with refreshes that overlap and complete out of order.
/* global PAINEL */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abrirComFala, estado, avancarAte, avancarPara } from './support/anuncio.mjs';
import { suiteWeb } from './support/suite.mjs';
import { ate } from './support/sincronia.mjs';

const suite = suiteWeb();

test('an answer older than the last applied one never calls a patient twice; the call is spoken and uploaded', async () => {
  let status = 'AGUARDANDO';
  let segurar = null; // when set, the next attendance request waits for it and answers the status of its start
  const registro = () => [{ id_atendimento: 5, status_atendimento: status, nome_paciente: 'MARIA', tipo_atendimento: 'COREN', no_unidade_saude: 'UBS Centro' }];
  const v6 = JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: 'sala' });
  const { contexto, pagina, pedidos } = await abrirComFala(suite, {
    armazenamento: { painel_v6: v6 },
    responder: async (c) => {
      if (c.acao === 'OBTER_PAINEL_CONFIG') return { success: true, painel: { nome: 'Recepção', unidade_saude: 'UBS Centro' } };
      if (c.acao === 'LER_DADOS_PAINEL' && c.tipo === 'ATENDIMENTOS') {
        const dados = registro();
        if (segurar) {
          const s = segurar;
          segurar = null;
          await s;
        }
        return { success: true, data: dados };
      }
      return { success: false };
    },
  });
  const nAtendimentos = () => pedidos.filter((p) => p.tipo === 'ATENDIMENTOS').length;
  const chamadasMaria = () => pagina.evaluate(() => globalThis.__painel.logs().filter((l) => l.area === 'CHAMADA').length);
  const aplicadas = () => pagina.evaluate(() => PAINEL.contagemAtualizacoes().aplicada);
  const iniciadas = () => pagina.evaluate(() => PAINEL.contagemAtualizacoes().iniciadas);

  await ate(async () => (await aplicadas()) >= 1, 'the first refresh');
  assert.equal(await chamadasMaria(), 0);
  // the refreshes that have run to their end from here on, applied or dropped
  const terminadas = () => pagina.evaluate(() => {
    const { iniciadas, voo } = PAINEL.contagemAtualizacoes();
    return iniciadas - voo.emCurso;
  });
  await ate(() => pagina.evaluate(() => PAINEL.contagemAtualizacoes().voo.emCurso === 0), 'no refresh under way');
  const jaTerminadas = await terminadas();
  const concluidas = async () => (await terminadas()) - jaTerminadas;

  // refresh A starts while MARIA waits, and its answer is held back
  let soltar;
  segurar = new Promise((ok) => { soltar = ok; });
  const antesA = nAtendimentos();
  const seqA = (await iniciadas()) + 1;
  await pagina.clock.runFor(2000);
  await ate(() => nAtendimentos() > antesA, 'refresh A asks');

  // refresh B sees MARIA called and completes first
  status = 'EM ATENDIMENTO';
  await pagina.clock.runFor(2000);
  await ate(async () => (await aplicadas()) > seqA, 'refresh B applied');
  assert.equal(await chamadasMaria(), 1);

  // A completes with the old status: dropped
  soltar();
  await ate(async () => (await concluidas()) === 2, 'refresh A at its end');
  const statusNaTela = () => pagina.evaluate(() => globalThis.__painel.atendimentos().map((a) => a.status_atendimento));
  assert.deepEqual(await statusNaTela(), ['EM ATENDIMENTO'], 'the old answer is not applied');
  // refresh C: same status as B
  const antesC = await aplicadas();
  await pagina.clock.runFor(2000);
  await ate(async () => (await aplicadas()) > antesC, 'refresh C applied');
  assert.equal(await chamadasMaria(), 1, 'MARIA is called once');
  assert.deepEqual(await statusNaTela(), ['EM ATENDIMENTO']);

  // the call is announced and the history uploaded
  const e = await avancarAte(pagina, (s) => s.atual === 'MARIA', 'MARIA current');
  await avancarPara(pagina, e.ts + 1200);
  assert.deepEqual((await estado(pagina)).frases.map((f) => f.texto), ['Atenção paciente MARIA. Por favor, comparecer ao Consultório de Enfermagem.']);
  await ate(() => pedidos.some((p) => p.acao === 'sincronizar'), 'history upload');
  const envio = pedidos.find((p) => p.acao === 'sincronizar');
  assert.equal(envio.tipo_dado, 'HISTORICO_UBS_CENTRO');
  assert.deepEqual(envio.auth.slug, 'demo');
  assert.deepEqual(envio.dados.map((d) => [d.nome_paciente, d.destino, d.cbo, d.ts]), [['MARIA', 'Consultório de Enfermagem', 'COREN', e.ts]]);
  await contexto.close();
});

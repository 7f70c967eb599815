// A call against the cloud stand-in: the attendance turns to EM ATENDIMENTO,
// the panel speaks the tenant's voice rule and the stand-in receives the
// history of the panel's unit with valid credentials.
/* global PAINEL */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptShell } from './support/controlador.mjs';
import { scriptFalaWeb } from './support/fala.mjs';
import { abrirComFala, estado, avancarPara } from './support/anuncio.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';
import { ate } from './support/sincronia.mjs';

const suite = suiteComNuvem();

test('the stand-in: a call is announced with the voice rule and its history uploaded', { skip: semNuvem ?? false }, async () => {
  await suite.nuvem.controle('POST', 'reset');
  await suite.nuvem.controle('POST', 'atendimentos', {
    slug: 'demo',
    atendimentos: [{
      id_atendimento: 77, status_atendimento: 'AGUARDANDO', nome_paciente: 'JOANA PRADO', tipo_atendimento: 'COREN',
      nome_profissional: 'Enf. Lia', cbo: '', unidade_saude: 'UBS Centro', classificacao_risco: 'VERDE', prioridade_risco: 1,
    }],
  });
  const v6 = JSON.stringify({ slug: 'demo', monitorId: null, unidadeNome: null, user: 'operador', painelUrlSlug: 'recepcao-centro' });
  const { contexto, pagina } = await abrirComFala(suite, {
    nuvem: suite.nuvem.base,
    armazenamento: { painel_v6: v6, __cofre: 'demo123' },
    scripts: [scriptFalaWeb(), scriptShell()],
  });
  const aplicadas = () => pagina.evaluate(() => PAINEL.contagemAtualizacoes().aplicada);
  await ate(async () => (await aplicadas()) >= 1 && (await pagina.evaluate(() => globalThis.__painel.voz().regras.length)) > 0,
    'the first refresh and the voice rules');

  await suite.nuvem.controle('PATCH', 'atendimentos', { slug: 'demo', id_atendimento: 77, campos: { status_atendimento: 'EM ATENDIMENTO' } });
  const antes = await aplicadas();
  await pagina.clock.runFor(2000);
  await ate(async () => (await aplicadas()) > antes, 'a refresh after the change');
  const fila = await pagina.evaluate(() => globalThis.__painel.chamadas().fila.map((i) => i.nome_paciente));
  assert.deepEqual(fila, ['JOANA PRADO']);

  await pagina.clock.runFor(1500);
  const e = await estado(pagina);
  assert.equal(e.atual, 'JOANA PRADO');
  await avancarPara(pagina, e.ts + 1200);
  assert.deepEqual((await estado(pagina)).frases.map((f) => f.texto),
    ['JOANA PRADO, por favor, dirija-se ao Consultório de Enfermagem. Enfermagem chamando.']);

  await ate(async () => (await suite.nuvem.controle('GET', 'historico')).uploads?.HISTORICO_UBS_CENTRO, 'the upload');
  const envio = (await suite.nuvem.controle('GET', 'historico')).uploads.HISTORICO_UBS_CENTRO;
  assert.equal(envio.auth_ok, true);
  assert.deepEqual(envio.dados, [{
    nome_paciente: 'JOANA PRADO', destino: 'Consultório de Enfermagem', nome_profissional: 'Enf. Lia', cbo: 'COREN', ts: e.ts,
  }]);
  await contexto.close();
});

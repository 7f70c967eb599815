// Against the cloud stand-in: opening the panel with a tenant and a panel in
// its address loads that panel's configuration and sends one refresh,
// without a login, and stores nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptLinhaDoTempo, fimDoInicio, RELOGIO_PARADO } from './support/controlador.mjs';
import { suiteComNuvem } from './support/suite.mjs';

const suite = suiteComNuvem();

test('?cliente=demo&painel=recepcao-centro loads that configuration and sends one refresh without a login', async () => {
  await suite.nuvem.controle('DELETE', 'requisicoes');
  const { contexto, pagina, erros } = await suite.abrir({
    api: suite.nuvem.base,
    query: '?cliente=demo&painel=recepcao-centro',
    agora: RELOGIO_PARADO,
    scripts: [scriptLinhaDoTempo()],
  });
  assert.deepEqual(await fimDoInicio(pagina, 2), ['render', 'configuração', 'atualização', 'render']);
  assert.equal(await pagina.evaluate(() => globalThis.__painel.config().pass), null);

  const r = await pagina.evaluate(() => ({
    titulo: document.title,
    painel: { nome: globalThis.__painel.painel().nome, unidade: globalThis.__painel.painel().unidade_saude, rodape: globalThis.__painel.painel().texto_rodape },
    armazenado: localStorage.getItem('painel_v6'),
    overlay: globalThis.__painel.overlay().aberto,
  }));
  assert.equal(r.painel.unidade, 'UBS Centro');
  assert.equal(r.titulo, `${r.painel.nome} · UBS Centro`);
  assert.equal(r.painel.rodape, 'Prefeitura de Vale Verde · Secretaria Municipal de Saúde');
  assert.equal(r.armazenado, null, 'nothing is stored');
  assert.equal(r.overlay, false);

  const { requisicoes } = await suite.nuvem.controle('GET', 'requisicoes');
  const acoes = requisicoes.map((q) => q.acao);
  const config = requisicoes.filter((q) => q.acao === 'OBTER_PAINEL_CONFIG');
  assert.equal(config.length, 1);
  assert.equal(config[0].corpo.slug, 'demo');
  assert.equal(config[0].corpo.url_slug, 'recepcao-centro');
  assert.equal(acoes.filter((a) => a === 'LOGIN_PAINEL' || a === 'login_painel').length, 0, 'no login');
  const atendimentos = requisicoes.filter((q) => q.acao === 'LER_DADOS_PAINEL' && q.corpo.tipo === 'ATENDIMENTOS');
  assert.equal(atendimentos.length, 1, 'one refresh');
  assert.equal(requisicoes.some((q) => q.corpo.tipo === 'UNIDADES'), false, 'the unit list is not loaded');
  assert.deepEqual(erros, []);
  await contexto.close();
});

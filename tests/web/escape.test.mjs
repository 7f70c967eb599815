// Values from the cloud and the operator holding markup reach the screen as
// the characters they are, in every field the regions show.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { esperarSync, configArmazenada, atendimento } from './support/painel-parado.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';

const AGORA = new Date(2026, 11, 15, 9, 0, 0).getTime();
const pular = semNuvem ?? false;
const x = (n) => `<img src=x onerror="window.__xss=${n}">`;

const suite = suiteComNuvem();

test('markup in every displayed field shows literally and never runs', { skip: pular }, async () => {
  const unidadeOperador = `<b>Unidade & "x"</b>${x(1)}`;
  await suite.nuvem.controle('POST', 'reset');
  await suite.nuvem.controle('POST', 'atendimentos', {
    slug: 'demo',
    atendimentos: [
      atendimento(`"><img src=x onerror="window.__xss=2">`, {
        nome_paciente: x(3),
        unidade_saude: '<b>UBS</b>',
        status_atendimento: '<i>aguardando</i>',
        classificacao_risco: `<script>window.__xss=4</script>`,
        tipo_atendimento: '<svg onload="window.__xss=5"></svg>',
        idade: '<u>70</u>',
        prioridade_risco: 5,
      }),
      atendimento(2, { status_atendimento: '<s>X</s> & "y" mais', nome_paciente: 'Ana & Bia' }),
      atendimento(3, {
        status_atendimento: 'EM ATENDIMENTO', nome_paciente: x(6), nome_profissional: `<b>Dr</b>${x(7)}`,
        local_atendimento: `<i>Sala</i>${x(8)}`, destino: `<i>Sala</i>${x(8)}`,
      }),
    ],
  });
  const { pagina, contexto, erros } = await suite.abrir({
    api: suite.nuvem.base, agora: AGORA, armazenamento: { painel_v6: configArmazenada({ unidadeNome: unidadeOperador }) },
  });
  await esperarSync(pagina);
  // The call found by the refresh becomes current; the panel's name and footer come from the cloud too.
  await pagina.evaluate(([nome, rodape]) => {
    const app = globalThis.PAINEL;
    app.processarFilaAudio();
    Object.assign(app.state.painel, { nome, texto_rodape: rodape });
    app.renderTudo();
  }, [x(9), `<marquee>${x(10)}</marquee>`]);

  const r = await pagina.evaluate(() => {
    const q = (s) => document.querySelector(s);
    const t = (s) => q(s)?.textContent;
    const regioes = ['#painel-header', '#chamada-atual', '#lista-container', '#footer-history'];
    return {
      xss: globalThis.__xss,
      elementosEstranhos: regioes.flatMap((r) => [...q(r).querySelectorAll('img:not(#painel-logo), script, svg, b:not(#banner-relax b), i:not([class]), u, s, marquee')])
        .map((e) => e.outerHTML),
      nome: t('#painel-nome'),
      unidade: t('#painel-unidade'),
      banner: q('#banner-relax b')?.textContent,
      dataId: q('#scroll-fila .card').getAttribute('data-id'),
      cartao: [...q('#scroll-fila .card').querySelectorAll('.card-nome, .card-detalhes > span, .status-tag')].map((e) => e.textContent),
      tag2: t('#scroll-fila .card:nth-child(2) .status-tag'),
      nome2: t('#scroll-fila .card:nth-child(2) .card-nome'),
      chamada: [t('#cc-nome'), t('#cc-prof-nome'), t('#cc-destino')],
      historico: [t('.history-item .hist-nome'), t('.history-item .hist-destino')],
      rodape: t('#rodape-texto'),
    };
  });
  const img = (n) => `<img src=x onerror="window.__xss=${n}">`;
  assert.equal(r.xss, undefined);
  assert.deepEqual(r.elementosEstranhos, []);
  assert.equal(r.nome, img(9));
  assert.equal(r.unidade, `<b>Unidade & "x"</b>${img(1)}`);
  assert.equal(r.banner, `<b>Unidade & "x"</b>${img(1)}`);
  assert.equal(r.dataId, '"><img src=x onerror="window.__xss=2">');
  assert.deepEqual(r.cartao, [img(3), ' 1h00', '· <u>70</u>a', '· <script>window.__xss=4</script>', '· <svg onload="window.__xss=5"></svg>', 'AGUARDANDO']);
  assert.equal(r.tag2, '<S>X</S> & "Y"');
  assert.equal(r.nome2, 'Ana & Bia');
  assert.equal(r.chamada[0], img(6));
  assert.equal(r.chamada[1], `<b>Dr</b>${img(7)}`);
  assert.equal(r.chamada[2], `<i>Sala</i>${img(8)}`);
  assert.equal(r.historico[0], img(6));
  assert.equal(r.historico[1], r.chamada[2]);
  assert.equal(r.rodape, `<marquee>${img(10)}</marquee>`);
  assert.deepEqual(erros, []);
  await contexto.close();
});

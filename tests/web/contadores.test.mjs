// The counts beside the queue ("Total aguardando", "Em atendimento") against
// the cloud stand-in: whatever the unit filter and however the records spell
// the unit, they count the patients the queue lists.
/* global PAINEL */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abrirComAtendimentos, atendimento } from './support/painel-parado.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';

const AGORA = new Date(2026, 11, 15, 9, 0, 0).getTime();
const suite = suiteComNuvem();

const REGISTROS = [
  atendimento(1, { unidade_saude: 'UBS Centro' }),
  atendimento(2, { unidade_saude: ' ubs centro ' }),
  atendimento(3, { unidade_saude: 'UBS CENTRO', status_atendimento: 'EM ATENDIMENTO' }),
  atendimento(4, { unidade_saude: 'UBS Centro', status_atendimento: 'EM ESCUTA' }),
  atendimento(5, { unidade_saude: 'UBS Centro', status_atendimento: 'ATENDIMENTO REALIZADO' }),
  atendimento(6, { unidade_saude: 'UBS Vila Nova' }),
  atendimento(7, { unidade_saude: 'UBS Vila Nova', status_atendimento: 'AGUARDANDO - GESTANTE' }),
];
const STATUS = new Map(REGISTROS.map((r) => [String(r.id_atendimento), r.status_atendimento]));

/** The queue's cards and the two counts beside it, as shown. */
const mostrado = (pagina) => pagina.evaluate(() => {
  const chip = (titulo) => {
    const e = document.querySelector(`#lista-stats [title="${titulo}"]`);
    return e ? Number(e.textContent.trim()) : 0;
  };
  return {
    ids: [...document.querySelectorAll('#scroll-fila [data-id]')].map((e) => e.dataset.id),
    relaxado: document.getElementById('banner-relax').style.display !== 'none',
    aguardando: chip('Total aguardando'),
    emAtendimento: chip('Em atendimento'),
  };
});

test('the counts equal the queue: exact unit, other letter case and spaces, relaxed filter, no filter', { skip: semNuvem ?? false }, async () => {
  const { pagina, contexto, erros } = await abrirComAtendimentos(suite, REGISTROS, { agora: AGORA });
  // [unit chosen in the settings, queue ids, relaxed]
  const casos = [
    ['UBS Centro', ['1', '2', '3', '4'], false],
    ['  ubs CENTRO', ['1', '2', '3', '4'], false],
    ['UBS Vila Nova', ['6', '7'], false],
    ['UBS Leste', ['1', '2', '3', '4', '6', '7'], true],
    [null, ['1', '2', '3', '4', '6', '7'], false],
  ];
  for (const [unidade, ids, relaxado] of casos) {
    await pagina.evaluate((u) => {
      globalThis.__painel.config().unidadeNome = u;
      return PAINEL.atualizarDados();
    }, unidade);
    const m = await mostrado(pagina);
    assert.deepEqual([[...m.ids].sort(), m.relaxado], [ids, relaxado], String(unidade));
    const status = m.ids.map((id) => STATUS.get(id).toUpperCase());
    const aguardando = status.filter((s) => s.includes('AGUARDANDO')).length;
    const emAtendimento = status.filter((s) => !s.includes('AGUARDANDO') && /EM ATENDIMENTO|EM ESCUTA/.test(s)).length;
    assert.deepEqual([m.aguardando, m.emAtendimento], [aguardando, emAtendimento], String(unidade));
    assert.ok(m.aguardando > 0, String(unidade));
  }
  assert.deepEqual(erros, []);
  await contexto.close();
});

// The diagnosis grid and its alert.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { htmlGradeDiag, htmlAlertaDiag, diagnosticoVazio } from '../../panel/lib/diagnostico-vista.js';

const diag = (extra) => ({ ...diagnosticoVazio(), ...extra });

test('grid: six items with their classes, data escaped', () => {
  const html = htmlGradeDiag(diag({
    total_pacientes: 3, na_fila: 0, filtrados: 3, unidade_filtro: 'UBS <b>',
    unidades_distintas_nos_dados: ['UBS Centro', 'A&B'],
    status_distintos: new Map([['ATENDIMENTO REALIZADO', 2], ['<X>', 1]]),
  }));
  assert.match(html, /<b>Pacientes carregados:<\/b> <span class="ok">3<\/span>/);
  assert.match(html, /<b>Na fila exibida:<\/b> <span class="warn">0<\/span>/);
  assert.match(html, /<b>Filtrados fora:<\/b> <span class="info">3<\/span>/);
  assert.match(html, /<b>Filtro unidade:<\/b> <code>UBS &lt;b&gt;<\/code>/);
  assert.match(html, /<div class="span-2"><b>Unidades nos dados:<\/b> <code>UBS Centro<\/code> <code>A&amp;B<\/code><\/div>/);
  assert.match(html, /<div class="span-2"><b>Status nos dados:<\/b> <span class="status-pill">ATENDIMENTO REALIZADO: 2<\/span> <span class="status-pill">&lt;X&gt;: 1<\/span><\/div>/);
});

test('grid with nothing loaded: item 1 erro, "nenhuma" warn, no pills', () => {
  const html = htmlGradeDiag(diagnosticoVazio());
  assert.match(html, /Pacientes carregados:<\/b> <span class="erro">0/);
  assert.match(html, /Unidades nos dados:<\/b> <span class="warn">nenhuma<\/span>/);
  assert.match(html, /Status nos dados:<\/b> <\/div>/);
  assert.match(htmlGradeDiag(diag({ status_distintos: { DESISTIU: 4 } })), /DESISTIU: 4/, 'a plain object map works too');
});

test('alert: hidden unless records are loaded and none is in the queue; two explanations', () => {
  assert.equal(htmlAlertaDiag(diagnosticoVazio()), null);
  assert.equal(htmlAlertaDiag(diag({ total_pacientes: 2, na_fila: 1 })), null);
  const finais = htmlAlertaDiag(diag({ total_pacientes: 2, na_fila: 0 }));
  assert.equal(finais, '⚠️ Você tem 2 paciente(s) carregado(s), mas <b>todos estão sendo filtrados</b>. Provavelmente todos os pacientes estão com status final (atendido / não aguardou).');
  const unidade = htmlAlertaDiag(diag({ total_pacientes: 4, na_fila: 0, unidade_filtro: 'UBS Sul', bate_unidade: false }));
  assert.equal(unidade, '⚠️ Você tem 4 paciente(s) carregado(s), mas <b>todos estão sendo filtrados</b>. A unidade filtrada <code>UBS Sul</code> não aparece nos dados. Use "Todas as unidades" ou selecione uma das listadas acima.');
  assert.match(htmlAlertaDiag(diag({ total_pacientes: 4, na_fila: 0, unidade_filtro: 'UBS Sul', bate_unidade: true })), /status final/);
});

// The diagnosis grid and its alert, built on a minimal document whose nodes
// serialise as a browser's do, so the markup they make can be read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gradeDiag, alertaDiag } from '../../panel/vista/diagnostico.js';
import { diagnosticoVazio } from '../../panel/lib/fila.js';

const escapar = (t) => String(t).replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
const noTexto = (t) => ({ outerHTML: escapar(t) });
class Elemento {
  constructor(tag) {
    this.tag = tag;
    this.className = '';
    this.filhos = [];
  }
  set textContent(t) {
    this.filhos = [noTexto(t)];
  }
  append(...nos) {
    for (const n of nos) this.filhos.push(typeof n === 'string' ? noTexto(n) : n);
  }
  get outerHTML() {
    const classe = this.className ? ` class="${this.className}"` : '';
    return `<${this.tag}${classe}>${this.filhos.map((f) => f.outerHTML).join('')}</${this.tag}>`;
  }
}
const doc = { createElement: (tag) => new Elemento(tag), createTextNode: noTexto };
const marcacao = (nos) => nos.map((n) => (typeof n === 'string' ? escapar(n) : n.outerHTML)).join('');
const htmlGradeDiag = (d) => marcacao(gradeDiag(doc, d));
const htmlAlertaDiag = (d) => {
  const nos = alertaDiag(doc, d);
  return nos === null ? null : marcacao(nos);
};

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

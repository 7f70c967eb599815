// The endless animations drawn at a capped frame rate: the committed style
// sheet is the generator's output, the samples lie on the specified curve
// and keep its key frames, and no animation is drawn below 15 frames a second.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  ANIMACOES, EASE, EASE_IN_OUT, QUADROS_POR_SEGUNDO, amostras, bezier, folha, valorEm,
} from '../../tools/quadros.mjs';

const FOLHA = new URL('../../panel/estilos/animacoes-continuas.css', import.meta.url);

test('the committed sheet is the generator output', () => {
  assert.equal(readFileSync(FOLHA, 'utf8'), folha(),
    'regenerate: node tools/quadros.mjs > panel/estilos/animacoes-continuas.css');
});

test('the easing curves match CSS ease and ease-in-out', () => {
  // reference points of the CSS timing functions
  for (const [curva, x, y] of [[EASE, 0.25, 0.4094], [EASE, 0.5, 0.8024], [EASE_IN_OUT, 0.25, 0.1291],
    [EASE_IN_OUT, 0.5, 0.5], [EASE_IN_OUT, 0, 0], [EASE_IN_OUT, 1, 1]]) {
    assert.ok(Math.abs(bezier(curva, x) - y) < 1e-3, `${curva} at ${x}`);
  }
});

function amostrasDaFolha(nome) {
  const css = readFileSync(FOLHA, 'utf8');
  const bloco = css.slice(css.indexOf(`@keyframes ${nome} {`));
  const corpo = bloco.slice(0, bloco.indexOf('\n}'));
  return [...corpo.matchAll(/^ {2}([\d.]+)% \{ (.*) \}$/gm)].map(([, em, decl]) => ({ em: Number(em) / 100, decl }));
}

test('each sampled key frame holds the full-rate value at its offset, keeping the specified key frames', () => {
  for (const animacao of ANIMACOES) {
    const amostrasCss = amostrasDaFolha(animacao.nome);
    assert.equal(amostrasCss.length, amostras(animacao.duracao) + 1, animacao.nome);
    for (const { em, decl } of amostrasCss) {
      const esperado = valorEm(animacao, em);
      const lidos = Object.fromEntries([...decl.matchAll(/(opacity: |scale\(|translateY\()(-?[\d.]+)/g)]
        .map(([, p, v]) => [{ 'opacity: ': 'opacity', 'scale(': 'scale', 'translateY(': 'y' }[p], Number(v)]));
      for (const [chave, valor] of Object.entries(esperado)) {
        assert.ok(Math.abs(lidos[chave] - valor) < 0.01, `${animacao.nome} ${chave} at ${em}`);
      }
      // every interval but the last is held: the engine draws only at the samples
      assert.equal(decl.includes('animation-timing-function: step-end'), em < 1, `${animacao.nome} at ${em}`);
    }
    for (const quadro of animacao.quadros) {
      const amostra = amostrasCss.find((a) => Math.abs(a.em - quadro.em) < 1e-9);
      assert.ok(amostra, `${animacao.nome}: the key frame at ${quadro.em} is drawn`);
    }
  }
});

test('no endless animation is drawn below 15 frames a second', () => {
  assert.ok(QUADROS_POR_SEGUNDO >= 15);
  // the call overlay runs pulse-red in 1.2 s: more frames a second, never fewer
  for (const { nome, duracao } of ANIMACOES) {
    assert.ok(amostras(duracao) / duracao >= 15, nome);
  }
});

test('no sample is written at the element\'s unanimated look', () => {
  for (const { nome } of ANIMACOES) {
    for (const { em, decl } of amostrasDaFolha(nome)) {
      const opacidade = /opacity: ([\d.]+)/.exec(decl)?.[1] ?? '1';
      const transformacao = /transform: (\S+\))/.exec(decl)?.[1] ?? 'none';
      const emRepouso = opacidade === '1' && ['none', 'scale(1)', 'translateY(0px)'].includes(transformacao);
      assert.ok(!emRepouso, `${nome} at ${em}: ${decl}`);
    }
  }
});

#!/usr/bin/env node
// The endless decorative animations, drawn at a capped frame rate.
//
// Without a GPU, WebKitGTK restyles, repaints and copies the window for every
// frame of an animation, whatever the size of the change: a 14 px pulsing dot
// drawn at 60 frames a second is most of the idle panel's CPU. These key
// frames follow the same curve (the same values, durations and easing), but
// as held samples: each sampled key frame has a step timing, so the engine
// restyles and repaints only when the drawn value changes (its display link
// still ticks at the screen's rate while an animation runs, but a tick
// between samples paints nothing). The elements keep their declared timing
// function; a key frame's own timing function takes its place for that
// interval.
//
//   node tools/quadros.mjs > panel/estilos/animacoes-continuas.css
//
// Transitions that run once (the call overlay's entrance, the new call's
// pulse) keep the engine's full rate and stay in animacoes.css.

import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

/** Frames a second at which the endless animations are drawn (chosen by measurement, bench/shell). */
export const QUADROS_POR_SEGUNDO = 15;

/** CSS's named cubic Bézier timing functions. */
export const EASE = [0.25, 0.1, 0.25, 1];
export const EASE_IN_OUT = [0.42, 0, 0.58, 1];

/**
 * The endless animations: key frames (offset 0..1, values), the duration of
 * their most common use (it sets the number of samples) and the easing of
 * each interval between key frames.
 */
export const ANIMACOES = [
  {
    nome: 'blink',
    duracao: 0.7, // syncing dot; no timing function declared, so `ease`
    easing: EASE,
    quadros: [
      { em: 0, opacity: 1 },
      { em: 0.5, opacity: 0.3 },
      { em: 1, opacity: 1 },
    ],
  },
  {
    nome: 'pulse-red',
    duracao: 1.5, // current call's dot; the call overlay's runs it in 1.2 s
    easing: EASE_IN_OUT,
    quadros: [
      { em: 0, opacity: 1, scale: 1 },
      { em: 0.5, opacity: 0.6, scale: 1.3 },
      { em: 1, opacity: 1, scale: 1 },
    ],
  },
  {
    nome: 'float',
    duracao: 3, // empty call region's icon
    easing: EASE_IN_OUT,
    quadros: [
      { em: 0, y: 0 },
      { em: 0.5, y: -10 },
      { em: 1, y: 0 },
    ],
  },
];

/** The progress of a cubic Bézier timing function [x1, y1, x2, y2] at input x in 0..1. */
export function bezier([x1, y1, x2, y2], x) {
  const coord = (a, b, t) => 3 * a * t * (1 - t) ** 2 + 3 * b * t * t * (1 - t) + t ** 3;
  // x(t) is monotonic on 0..1: bisection is exact enough and cannot diverge.
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 60; i++) {
    const mid = (lo + hi) / 2;
    if (coord(x1, x2, mid) < x) lo = mid;
    else hi = mid;
  }
  return coord(y1, y2, (lo + hi) / 2);
}

/** The values the animation shows at offset t (0..1), as the engine would draw them at full rate. */
export function valorEm(animacao, t) {
  const { quadros, easing } = animacao;
  let i = 0;
  while (i < quadros.length - 2 && t >= quadros[i + 1].em) i++;
  const a = quadros[i];
  const b = quadros[i + 1];
  const p = bezier(easing, (t - a.em) / (b.em - a.em));
  const out = {};
  for (const chave of Object.keys(a)) {
    if (chave !== 'em') out[chave] = a[chave] + (b[chave] - a[chave]) * p;
  }
  return out;
}

/** Samples per cycle: even, so the middle key frame (the peak) is drawn, and at least the rate. */
export function amostras(duracao, fps = QUADROS_POR_SEGUNDO) {
  return 2 * Math.ceil((fps * duracao) / 2);
}

const num = (v, casas) => String(Number(v.toFixed(casas)));

/**
 * The values of a sample, kept off the element's unanimated look. When every
 * animated value is at rest (opacity 1, no scale or shift), WebKitGTK without
 * a GPU lays the element out anew and repaints the whole region around it
 * (the current call's 807x854 px for a 14 px dot), twice per cycle. An
 * opacity of 0.999 (or a shift of 0.005 px) draws the same pixels and keeps
 * the repaint to the element. Values are compared as written.
 */
export function foraDoRepouso(valores) {
  const escrito = (chave, casas, repouso) => (chave in valores ? Number(num(valores[chave], casas)) : repouso);
  const emRepouso = escrito('opacity', 3, 1) === 1 && escrito('scale', 4, 1) === 1 && escrito('y', 3, 0) === 0;
  if (!emRepouso) return valores;
  return 'opacity' in valores ? { ...valores, opacity: 0.999 } : { ...valores, y: -0.005 };
}

function declaracoes(valores) {
  const partes = [];
  if ('opacity' in valores) partes.push(`opacity: ${num(valores.opacity, 3)};`);
  if ('scale' in valores) partes.push(`transform: scale(${num(valores.scale, 4)});`);
  if ('y' in valores) partes.push(`transform: translateY(${num(valores.y, 3)}px);`);
  return partes.join(' ');
}

/** The stepped @keyframes rule of one animation. */
export function regra(animacao, fps = QUADROS_POR_SEGUNDO) {
  const n = amostras(animacao.duracao, fps);
  const linhas = [`@keyframes ${animacao.nome} {`];
  for (let k = 0; k <= n; k++) {
    const t = k / n;
    const passo = k < n ? ' animation-timing-function: step-end;' : '';
    linhas.push(`  ${num(t * 100, 3)}% { ${declaracoes(foraDoRepouso(valorEm(animacao, t)))}${passo} }`);
  }
  linhas.push('}');
  return linhas.join('\n');
}

/** The whole generated style sheet. */
export function folha(fps = QUADROS_POR_SEGUNDO) {
  const cabeca = [
    `/* Generated by tools/quadros.mjs: the endless animations drawn at ${fps} frames a`,
    '   second, held samples of their key frames and easing (see the tool for why). */',
  ];
  return `${cabeca.join('\n')}\n${ANIMACOES.map((a) => regra(a, fps)).join('\n\n')}\n`;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const fps = process.argv[2] ? Number(process.argv[2]) : QUADROS_POR_SEGUNDO;
  process.stdout.write(folha(fps));
}

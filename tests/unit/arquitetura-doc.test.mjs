// The architecture notes name real files and functions: a rename that forgets
// the notes fails here, so a newcomer's search from them always lands.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const RAIZ = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const DOC = readFileSync(join(RAIZ, 'docs/arquitetura.md'), 'utf8').replaceAll('`', '');

const EXTENSOES = 'js|mjs|json|cpp|hpp|md';
// `app/atualizacao.js › atualizar, aplicar`: a file and definitions in it.
const PAR = new RegExp(`((?:[\\w.-]+/)*[\\w.-]+\\.(?:${EXTENSOES})) › (\\w+(?:, \\w+)*)`, 'g');
const CAMINHO = new RegExp(`(?<![\\w/.-])((?:[\\w.-]+/)*[\\w-]+\\.(?:${EXTENSOES}))(?![\\w/])`, 'g');

function nomesDeArquivos(pasta, nomes = new Set()) {
  for (const e of readdirSync(pasta, { withFileTypes: true })) {
    if (['node_modules', 'build', '.git', 'vendor'].includes(e.name)) continue;
    if (e.isDirectory()) nomesDeArquivos(join(pasta, e.name), nomes);
    else nomes.add(e.name);
  }
  return nomes;
}

/** The file a path in the notes means: from the repository, or from `panel/`; null when none. */
function arquivo(caminho) {
  for (const base of [RAIZ, join(RAIZ, 'panel')]) {
    if (existsSync(join(base, caminho))) return join(base, caminho);
  }
  return null;
}

/** Whether `nome` is defined in the file (a function, a constant, a C++ function or method). */
function define(texto, nome, cpp) {
  const js = new RegExp(`(?:function\\*?\\s+${nome}\\b|(?:const|let)\\s+${nome}\\s*=|\\b${nome}\\s*:)`);
  const cxx = new RegExp(`(?:::|[\\s*&])${nome}\\s*\\(`);
  return (cpp ? cxx : js).test(texto);
}

test('every file the notes name exists', () => {
  const todos = nomesDeArquivos(RAIZ);
  const faltam = [...new Set([...DOC.matchAll(CAMINHO)].map((m) => m[1]))]
    .filter((c) => (c.includes('/') ? arquivo(c) === null : !todos.has(basename(c))));
  assert.deepEqual(faltam, []);
});

test('every function the road pictures name is defined in the file named beside it', () => {
  const pares = [...DOC.matchAll(PAR)].flatMap((m) => m[2].split(', ').map((nome) => [m[1], nome]));
  assert.ok(pares.length > 40, `the pictures are read (${pares.length} names)`);
  const faltam = pares.filter(([caminho, nome]) => {
    const a = arquivo(caminho);
    return a === null || !define(readFileSync(a, 'utf8'), nome, /\.(?:cpp|hpp)$/.test(caminho));
  });
  assert.deepEqual(faltam.map(([c, n]) => `${c} › ${n}`), []);
});

test('no step of the road pictures goes through the controller: each is a function a jump lands on', () => {
  const texto = readFileSync(join(RAIZ, 'docs/arquitetura.md'), 'utf8');
  const blocos = [...texto.matchAll(/```\n([\s\S]*?)```/g)].map((m) => m[1]);
  assert.ok(blocos.length >= 3, 'the three roads are read');
  const pelaVista = blocos.flatMap((b) => [...b.matchAll(/(?<![\w/.-])(?:painel|PAINEL)\.(?!js\b)\w+/g)].map((m) => m[0]));
  assert.deepEqual(pelaVista, []);
});

// The panel document's import graph stays one-way: no two files import each
// other, so each road can be followed from its imports.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const RAIZ = resolve(dirname(fileURLToPath(import.meta.url)), '../../panel');

// Static `import … from`, `export … from` and bare `import '…'` statements;
// type imports inside comments (`import('…')`) do not load anything.
const IMPORTACAO = /^\s*(?:import|export)\s[^;]*?from\s*['"]([^'"]+)['"]|^\s*import\s*['"]([^'"]+)['"]/gm;

function arquivos(pasta) {
  return readdirSync(pasta, { withFileTypes: true }).flatMap((e) => {
    const caminho = join(pasta, e.name);
    if (e.isDirectory()) return e.name === 'vendor' ? [] : arquivos(caminho);
    return e.name.endsWith('.js') ? [caminho] : [];
  });
}

/** @returns {Map<string, Set<string>>} each file → the panel files it imports, paths relative to panel/ */
function grafo() {
  const g = new Map();
  for (const arquivo of arquivos(RAIZ)) {
    const alvos = new Set();
    for (const m of readFileSync(arquivo, 'utf8').matchAll(IMPORTACAO)) {
      const alvo = m[1] ?? m[2];
      if (alvo.startsWith('.')) alvos.add(relative(RAIZ, resolve(dirname(arquivo), alvo)));
    }
    g.set(relative(RAIZ, arquivo), alvos);
  }
  return g;
}

test('no two files of the panel import each other', () => {
  const g = grafo();
  assert.ok(g.get('app/painel.js')?.has('app/anunciador.js'), 'the imports are read');
  const pares = [];
  for (const [a, alvos] of g) {
    for (const b of alvos) if (a < b && g.get(b)?.has(a)) pares.push(`${a} ⇄ ${b}`);
  }
  assert.deepEqual(pares, []);
});

test('the layers import only downwards: lib and plataforma nothing above them, vista no app, nothing main.js', () => {
  const g = grafo();
  const camada = (arquivo) => arquivo.split('/')[0];
  // Each folder's files may import only the folders listed for it.
  const PERMITIDO = {
    lib: ['lib'],
    plataforma: ['lib', 'plataforma'],
    vista: ['lib', 'vista'],
    app: ['lib', 'plataforma', 'vista', 'app'],
  };
  // The declarations shared with the shell (plataforma/contrato-*.json) are
  // data, not code: any layer may read them.
  const declaracao = (arquivo) => /^plataforma\/contrato-[a-z-]+\.json$/.test(arquivo);
  const fora = [];
  for (const [a, alvos] of g) {
    for (const b of alvos) {
      if (declaracao(b)) continue;
      if (b === 'main.js') fora.push(`${a} → main.js`);
      else if (PERMITIDO[camada(a)] && !PERMITIDO[camada(a)].includes(camada(b))) fora.push(`${a} → ${b}`);
    }
  }
  assert.deepEqual(fora, []);
  const pastas = new Set([...g.keys()].filter((a) => a.includes('/')).map(camada));
  assert.deepEqual([...pastas].filter((p) => !PERMITIDO[p]), [], 'every folder has its place in the layers');
});

// Browser tests, the soak run and the benchmarks read and stage the panel
// through the named readers in tests/web/support/painel.mjs; only that file knows the state
// record's shape, so a change to it is mended in one place.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const RAIZ = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const LEITORES = 'tests/web/support/painel.mjs';
const LEITURA_DIRETA = /PAINEL\??\.state\b/;

function arquivos(pasta) {
  return readdirSync(pasta, { withFileTypes: true }).flatMap((e) => {
    const caminho = join(pasta, e.name);
    if (e.isDirectory()) return arquivos(caminho);
    return /\.m?js$/.test(e.name) ? [caminho] : [];
  });
}

test('no test or benchmark reads the panel state record except through the named readers', () => {
  const todos = ['tests', 'bench', 'tools'].flatMap((p) => arquivos(join(RAIZ, p))).map((a) => relative(RAIZ, a));
  assert.ok(todos.includes(LEITORES), 'the readers are where this test looks');
  const diretos = todos.filter((a) => a !== LEITORES)
    .flatMap((a) => readFileSync(join(RAIZ, a), 'utf8').split('\n')
      .flatMap((linha, i) => (LEITURA_DIRETA.test(linha) ? [`${a}:${i + 1}`] : [])));
  assert.deepEqual(diretos, []);
});

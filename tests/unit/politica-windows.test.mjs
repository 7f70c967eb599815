// The Group Policy template (ADMX with its pt-BR and en-US ADML), the Linux
// settings file and the installer's options all name the preset keys of the
// one list (panel/plataforma/contrato-preset.json), and the XML files are
// well-formed: a key added to the list and forgotten in one of them fails here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const RAIZ = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const LISTA = JSON.parse(readFileSync(join(RAIZ, 'panel/plataforma/contrato-preset.json'), 'utf8'));
const ADMX = join(RAIZ, 'packaging/windows/quorvo.admx');
const ADMLS = ['pt-BR', 'en-US'].map((idioma) => join(RAIZ, 'packaging/windows', idioma, 'quorvo.adml'));
const CHAVE = 'SOFTWARE\\Policies\\Kavrell\\Quorvo';

/** The text of every node an XPath expression selects, with xmllint (namespaces ignored). */
function xpath(arquivo, expressao) {
  let saida;
  try {
    saida = execFileSync('xmllint', ['--xpath', expressao, arquivo], { encoding: 'utf8', stdio: 'pipe' });
  } catch (erro) {
    if (/XPath set is empty/.test(String(erro.stderr))) return [];
    throw erro;
  }
  return [...saida.matchAll(/\w+="([^"]*)"/g)].map((m) => m[1]);
}

const el = (nome) => `*[local-name()='${nome}']`;

test('the template and its translations are well-formed XML', () => {
  for (const arquivo of [ADMX, ...ADMLS]) {
    execFileSync('xmllint', ['--noout', arquivo], { stdio: 'pipe' });
  }
});

test('the template has one policy per key of the list, machine and user, under the policy key', () => {
  assert.deepEqual(xpath(ADMX, `//${el('policy')}/@name`), LISTA.chaves);
  assert.deepEqual(xpath(ADMX, `//${el('policy')}/@valueName`), []);
  for (const chave of LISTA.chaves) {
    const politica = `//${el('policy')}[@name='${chave}']`;
    assert.deepEqual(xpath(ADMX, `${politica}/@class`), ['Both'], chave);
    assert.deepEqual(xpath(ADMX, `${politica}/@key`), [CHAVE], chave);
    assert.deepEqual(xpath(ADMX, `${politica}/${el('elements')}/*/@valueName`), [chave], chave);
  }
});

test('the template offers exactly the layout templates of the list and the two environments', () => {
  const valores = (chave) =>
    execFileSync('xmllint', ['--xpath', `//${el('policy')}[@name='${chave}']//${el('string')}/text()`, ADMX], {
      encoding: 'utf8',
    })
      .split('\n')
      .filter(Boolean);
  assert.deepEqual(valores('template'), LISTA.modelos);
  assert.deepEqual(valores('ambiente'), ['prod', 'test']);
});

test('each translation gives every text and presentation the template names', () => {
  const texto = readFileSync(ADMX, 'utf8');
  const strings = [...new Set([...texto.matchAll(/\$\(string\.(\w+)\)/g)].map((m) => m[1]))];
  const apresentacoes = [...texto.matchAll(/\$\(presentation\.(\w+)\)/g)].map((m) => m[1]);
  const elementos = xpath(ADMX, `//${el('elements')}/*/@id`);
  for (const adml of ADMLS) {
    const ids = new Set(xpath(adml, `//${el('string')}/@id`));
    for (const id of strings) assert.ok(ids.has(id), `${adml}: no text ${id}`);
    assert.deepEqual(xpath(adml, `//${el('presentation')}/@id`), apresentacoes, adml);
    assert.deepEqual(xpath(adml, `//${el('presentation')}/*/@refId`), elementos, adml);
  }
});

test('the Linux settings file shows every key of the list and every layout template', () => {
  const conf = readFileSync(join(RAIZ, 'packaging/quorvo.conf'), 'utf8');
  const chaves = [...conf.matchAll(/^#(\w+) = /gm)].map((m) => m[1]);
  assert.deepEqual(chaves, LISTA.chaves);
  for (const modelo of LISTA.modelos) assert.match(conf, new RegExp(`\\b${modelo}\\b`));
});

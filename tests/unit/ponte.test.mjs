// The bridge's declaration file on the document's side: what the wrappers
// let through, and that every command the document sends is declared the
// way it is sent.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  COMANDOS_PONTE, conferirComando, pedirAoShell, avisarShell, criarContagemRecusas, INTERVALO_RECUSAS_MS,
} from '../../panel/plataforma/ponte.js';
import { resumoDoPainel } from '../../panel/lib/resumo-painel.js';


const RAIZ = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

test('a command is let through only as declared', () => {
  const casos = [
    ['senha.ler', {}, 'pedido', null],
    ['senha.gravar', { senha: 's3cr3t' }, 'pedido', null],
    ['senha.gravar', {}, 'pedido', 'argumento inválido: senha'],
    ['senha.gravar', { senha: 1234 }, 'pedido', 'argumento inválido: senha'],
    ['fala.falar', { texto: 'Maria', idioma: 'pt-BR', taxa: 0.95 }, 'pedido', null],
    ['fala.falar', { texto: 'Maria', idioma: undefined, taxa: undefined }, 'pedido', null],
    ['fala.falar', { texto: 'Maria', taxa: Number.NaN }, 'pedido', 'argumento inválido: taxa'],
    ['fala.falar', { texto: 'Maria', idioma: null }, 'pedido', 'argumento inválido: idioma'],
    ['monitores.escolher', { id: '' }, 'pedido', null],
    ['monitores.escolher', { id: null }, 'pedido', null],
    ['monitores.escolher', { id: 2 }, 'pedido', 'argumento inválido: id'],
    ['chamadas.guardar', { estados: '{"42":"EM ATENDIMENTO"}' }, 'aviso', null],
    ['chamadas.guardar', { estados: [] }, 'aviso', 'argumento inválido: estados'],
    ['chamadas.guardar', { estados: '{}' }, 'pedido', 'comando enviado como pedido: chamadas.guardar'],
    ['senha.ler', {}, 'aviso', 'comando enviado como aviso: senha.ler'],
    ['painel.vivo', [], 'aviso', 'argumentos inválidos'],
    ['video.mostrar', { url: 'https://player.example/v', som: false }, 'aviso', null],
    ['video.mostrar', { url: 'HTTP://player.example', som: true }, 'aviso', null],
    ['video.mostrar', { url: 'app://panel/index.html', som: true }, 'aviso', 'argumento inválido: url'],
    ['video.mostrar', { url: 'javascript:alert(1)', som: true }, 'aviso', 'argumento inválido: url'],
    ['video.mostrar', { url: 'https://player.example/v', som: 1 }, 'aviso', 'argumento inválido: som'],
    ['video.posicionar', { x: 0, y: 10.5, largura: 640, altura: 360, visivel: true }, 'aviso', null],
    ['video.posicionar', { x: 0, y: 0, largura: 640, altura: 360 }, 'aviso', 'argumento inválido: visivel'],
    ['senha.ler', { senha: 's3cr3t' }, 'pedido', 'argumento não declarado: senha'],
    ['fala.falar', { texto: 'Maria', volume: 1 }, 'pedido', 'argumento não declarado: volume'],
    ['painel.estado', { fila: 3, somIndisponivel: true }, 'aviso', null],
    ['painel.estado', { fila: 3, pacientes: 12 }, 'aviso', 'argumento não declarado: pacientes'],
    ['video.som', { mudo: true, volume: 0 }, 'aviso', 'argumento não declarado: volume'],
    ['sistema.executar', {}, 'pedido', 'comando desconhecido'],
    ['toString', {}, 'pedido', 'comando desconhecido'],
    ['SENHA.LER', {}, 'pedido', 'comando desconhecido'],
  ];
  for (const [cmd, args, via, esperado] of casos) {
    assert.equal(conferirComando(cmd, args, via), esperado, `${via} ${cmd} ${JSON.stringify(args)}`);
  }
});

test('outside the shell an undeclared command is refused by name, a notice throws', async () => {
  await assert.rejects(pedirAoShell('sistema.executar'), /comando desconhecido/);
  await assert.rejects(pedirAoShell('senha.ler'), /sem shell/);
  assert.throws(() => avisarShell('painel.morto'), /comando desconhecido/);
});

function fontes(pasta) {
  return readdirSync(pasta, { withFileTypes: true }).flatMap((e) => {
    const caminho = join(pasta, e.name);
    if (e.isDirectory()) return e.name === 'vendor' ? [] : fontes(caminho);
    return e.name.endsWith('.js') ? [caminho] : [];
  });
}

test('every command the document and the shell scripts send is declared as it is sent', () => {
  const envios = [];
  const FORMAS = [
    [/pedirAoShell\(\s*'([^']+)'/g, 'pedido'],
    [/avisarShell\(\s*'([^']+)'/g, 'aviso'],
    [/postMessage\(\{\s*cmd:\s*'([^']+)'/g, 'pedido'],
  ];
  for (const arquivo of [...fontes(join(RAIZ, 'panel')), ...fontes(join(RAIZ, 'shell/scripts'))]) {
    const texto = readFileSync(arquivo, 'utf8');
    for (const [forma, via] of FORMAS) {
      for (const m of texto.matchAll(forma)) envios.push({ cmd: m[1], via, arquivo });
    }
  }
  assert.ok(envios.length >= 8, 'the sends are found');
  const errados = envios.filter((e) => COMANDOS_PONTE[e.cmd]?.via !== e.via);
  assert.deepEqual(errados, []);
  const usados = new Set(envios.map((e) => e.cmd));
  const semUso = Object.keys(COMANDOS_PONTE).filter((c) => !usados.has(c));
  assert.deepEqual(semUso, [], 'every declared command is sent somewhere');
});

test('the panel report sends only arguments the status notice declares', () => {
  const estado = {
    ambiente: 'prod', config: { slug: 'demo', painelUrlSlug: 'recepcao' }, statusSync: 'erro',
    ultimaAtualizacaoTs: 1765850001234, ultimoErroSync: { tipo: 'transporte', em: 1765850002000 },
    ultimosChamados: [{ ts: 1765850000000 }], somIndisponivel: true,
  };
  const resumo = resumoDoPainel(estado, 4);
  assert.deepEqual(Object.keys(resumo).filter((nome) => !Object.hasOwn(COMANDOS_PONTE['painel.estado'].args, nome)), []);
  assert.equal(conferirComando('painel.estado', resumo, 'aviso'), null);
});

test('refusals are written once at first, then counted into one line a minute', () => {
  const linhas = [];
  const agendados = [];
  let agora = 1000;
  const recusas = criarContagemRecusas({
    escrever: (l) => linhas.push(l), agora: () => agora, agendar: (ms, fn) => agendados.push({ ms, fn }),
  });
  recusas.recusado('argumento não declarado: a');
  assert.deepEqual(linhas, ['comando ao shell recusado: argumento não declarado: a']);
  agora += 10;
  recusas.recusado('argumento não declarado: b');
  agora += 10;
  recusas.recusado('comando desconhecido');
  assert.equal(linhas.length, 1, 'counted, not written');
  assert.deepEqual(agendados.map((a) => a.ms), [INTERVALO_RECUSAS_MS - 10], 'one line scheduled for the minute\'s end');
  agora = 1000 + INTERVALO_RECUSAS_MS;
  agendados[0].fn();
  assert.deepEqual(linhas.slice(1), ['recusados mais 2 comando(s) ao shell (o último: comando desconhecido)']);
  agora += 5;
  recusas.recusado('comando desconhecido');
  assert.equal(linhas.length, 2, 'a minute has not passed since the last line');
  agora += INTERVALO_RECUSAS_MS;
  recusas.recusado('comando desconhecido');
  assert.deepEqual(linhas.slice(2), ['recusados mais 2 comando(s) ao shell (o último: comando desconhecido)']);
});

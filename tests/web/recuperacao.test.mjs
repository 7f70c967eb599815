/* global PAINEL */
// What the document tells the shell so that it can bring the panel back: a
// sign of life from the refresh timer, and the call statuses it has handled
// (ids and statuses, never names), taken back after a recovery reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { servirDocumentos } from './support/servidor-estatico.mjs';
import { abrirNavegador } from './support/navegador.mjs';
import { abrirPainelPreparado, gravarPedidos, pararRelogio } from './support/controlador.mjs';

let docs, navegador;
before(async () => {
  docs = await servirDocumentos();
  navegador = await abrirNavegador();
});
after(async () => {
  await navegador?.close();
  await docs?.close();
});

/**
 * Init script: a shell that records requests and notices, answers speech at
 * once and `chamadas.retomar` with `m.estados`; `m.recuperacao` marks the
 * load as one the shell made for recovery.
 */
function scriptShellRecuperacao(modo) {
  return [(m) => {
    globalThis.__shell = [];
    const marcar = () => {
      document.documentElement.setAttribute('data-quorvo-shell', '');
      if (m.recuperacao) document.documentElement.setAttribute('data-quorvo-recuperacao', '');
    };
    if (document.documentElement) marcar();
    else new MutationObserver((_, obs) => { if (document.documentElement) { marcar(); obs.disconnect(); } }).observe(document, { childList: true });
    document.addEventListener('quorvo-aviso', (ev) => globalThis.__shell.push({ aviso: true, ...ev.detail }));
    document.addEventListener('quorvo-pedido', (ev) => {
      const { id, cmd, args } = ev.detail;
      globalThis.__shell.push({ cmd, args });
      const valor = cmd === 'chamadas.retomar' ? m.estados ?? null : null;
      document.dispatchEvent(new CustomEvent('quorvo-resposta', { detail: { id, ok: true, valor } }));
    });
  }, modo];
}

async function abrir(modo = {}) {
  const aberto = await abrirPainelPreparado(navegador, { documentos: docs.url, api: 'http://nuvem.test' }, async (p) => {
    await pararRelogio(p);
    await p.addInitScript(...scriptShellRecuperacao(modo));
    await gravarPedidos(p, () => ({ success: true, data: [] }));
  });
  await aberto.pagina.waitForFunction(() => PAINEL.iniciado());
  return aberto;
}

const shell = (pagina) => pagina.evaluate(() => globalThis.__shell);
const avisos = async (pagina, cmd) => (await shell(pagina)).filter((p) => p.aviso && p.cmd === cmd);
const at = (id, status, nome) => ({ id_atendimento: id, status_atendimento: status, nome_paciente: nome, unidade_saude: 'UBS' });

test('the refresh timer tells the shell it runs, at most once a minute', async () => {
  const { contexto, pagina } = await abrir();
  assert.equal((await avisos(pagina, 'painel.vivo')).length, 0);
  await pagina.clock.runFor(2000);
  assert.equal((await avisos(pagina, 'painel.vivo')).length, 1);
  await pagina.clock.runFor(57000);
  assert.equal((await avisos(pagina, 'painel.vivo')).length, 1);
  await pagina.clock.runFor(3000);
  assert.equal((await avisos(pagina, 'painel.vivo')).length, 2);
  // A stopped refresh timer says nothing more.
  await pagina.evaluate(() => clearInterval(PAINEL.state._timers.api));
  await pagina.clock.runFor(300000);
  assert.equal((await avisos(pagina, 'painel.vivo')).length, 2);
  await contexto.close();
});

test('statuses go to the shell without names; a new call only once it is announced', async () => {
  const { contexto, pagina } = await abrir();
  await pagina.evaluate((lista) => PAINEL.detectarNovasChamadas(lista), [at(1, 'EM ATENDIMENTO', 'ANA SILVA'), at(2, 'AGUARDANDO', 'BIA COSTA')]);
  assert.deepEqual((await avisos(pagina, 'chamadas.guardar')).map((a) => a.args.estados), [{ 2: 'AGUARDANDO' }]);
  await pagina.clock.runFor(1500);
  await pagina.waitForFunction(() => PAINEL.state.chamadaMaisRecente?.nome_paciente === 'ANA SILVA');
  assert.deepEqual((await avisos(pagina, 'chamadas.guardar')).map((a) => a.args.estados), [{ 2: 'AGUARDANDO' }, { 1: 'EM ATENDIMENTO' }]);
  const todos = JSON.stringify(await shell(pagina));
  for (const nome of ['ANA', 'BIA']) assert.ok(!todos.includes(nome), `${nome} reached the shell`);
  await contexto.close();
});

test('a recovery load takes the statuses back before its first refresh; any other load starts empty', async () => {
  const lista = [at(1, 'EM ATENDIMENTO', 'ANA SILVA'), at(2, 'EM ESCUTA', 'BIA COSTA')];
  const casos = [
    ['recovery', { recuperacao: true, estados: { 1: 'EM ATENDIMENTO', 2: 'AGUARDANDO' } }, ['chamadas.retomar'], ['BIA COSTA']],
    ['program start', { estados: { 1: 'EM ATENDIMENTO' } }, [], ['ANA SILVA', 'BIA COSTA']],
  ];
  for (const [caso, modo, pedidos, fila] of casos) {
    const { contexto, pagina } = await abrir(modo);
    assert.deepEqual((await shell(pagina)).filter((p) => p.cmd.startsWith('chamadas.') && !p.aviso).map((p) => p.cmd), pedidos, caso);
    await pagina.evaluate((l) => PAINEL.detectarNovasChamadas(l), lista);
    assert.deepEqual(await pagina.evaluate(() => PAINEL.state.filaAudio.map((i) => i.nome_paciente)), fila, caso);
    await contexto.close();
  }
});

/* global PAINEL */
// What the document tells the shell so that it can bring the panel back: a
// sign of life from the refresh timer, and the call statuses it has handled
// (ids and statuses, never names), taken back after a recovery reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gravarPedidos, scriptShell, RELOGIO_PARADO } from './support/controlador.mjs';
import { suiteWeb } from './support/suite.mjs';

const suite = suiteWeb();

async function abrir(modo = {}) {
  const aberto = await suite.abrir({
    api: 'http://nuvem.test',
    agora: RELOGIO_PARADO,
    // A shell that answers speech at once and records its notices.
    scripts: [scriptShell({ fala: 'imediata', avisos: true, ...modo })],
    antes: (p) => gravarPedidos(p, () => ({ success: true, data: [] })),
  });
  await aberto.pagina.waitForFunction(() => PAINEL.iniciado());
  return aberto;
}

const shell = (pagina) => pagina.evaluate(() => ({ pedidos: globalThis.__pedidosShell, avisos: globalThis.__avisosShell }));
const avisos = async (pagina, cmd) => (await shell(pagina)).avisos.filter((p) => p.cmd === cmd);
/** The statuses each chamadas.guardar notice carried (the map goes as one JSON text). */
const guardados = async (pagina) => (await avisos(pagina, 'chamadas.guardar')).map((a) => JSON.parse(a.args.estados));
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
  await pagina.evaluate(() => clearInterval(globalThis.__painel.timers().api));
  await pagina.clock.runFor(300000);
  assert.equal((await avisos(pagina, 'painel.vivo')).length, 2);
  await contexto.close();
});

test('statuses go to the shell without names; a new call only once it is announced', async () => {
  const { contexto, pagina } = await abrir();
  await pagina.evaluate((lista) => PAINEL.detectarNovasChamadas(lista), [at(1, 'EM ATENDIMENTO', 'ANA SILVA'), at(2, 'AGUARDANDO', 'BIA COSTA')]);
  assert.deepEqual(await guardados(pagina), [{ 2: 'AGUARDANDO' }]);
  await pagina.clock.runFor(1500);
  await pagina.waitForFunction(() => globalThis.__painel.chamadas().maisRecente?.nome_paciente === 'ANA SILVA');
  assert.deepEqual(await guardados(pagina), [{ 2: 'AGUARDANDO' }, { 1: 'EM ATENDIMENTO' }]);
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
    assert.deepEqual((await shell(pagina)).pedidos.filter((p) => p.cmd.startsWith('chamadas.')).map((p) => p.cmd), pedidos, caso);
    await pagina.evaluate((l) => PAINEL.detectarNovasChamadas(l), lista);
    assert.deepEqual(await pagina.evaluate(() => globalThis.__painel.chamadas().fila.map((i) => i.nome_paciente)), fila, caso);
    await contexto.close();
  }
});

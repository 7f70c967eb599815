// Announcements against a real PulseAudio server. The shell starts with no
// audio server: every call is still shown, the outage is logged once (not
// once per call) and `--status` reports it. A server that comes up later is
// used by the next call and the outage ends with one line. A sink that stops
// playing without an error (suspended) is told as an outage too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, openSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as esperar } from 'node:timers/promises';
import { Shell, semAmbiente, pastaTemporaria } from './shell.mjs';
import { status, esperarStatus, arquivoDePreset } from './status.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente() ?? (commandExists('pulseaudio') ? null : 'no pulseaudio here');
const SINK = 'quorvo_som';

function commandExists(nome) {
  try {
    execFileSync('sh', ['-c', `command -v ${nome}`], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

/**
 * The environment without the session's bus and display: the session's own
 * server holds PulseAudio's name on the bus, and a second one would give up.
 */
function semSessao(extra) {
  const env = { ...process.env, ...extra };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.DISPLAY;
  return env;
}

/**
 * A PulseAudio server that the test starts when it chooses, on a socket
 * known in advance, with one null sink; and the sound streams it has seen.
 */
function servidorDeSom(pasta) {
  const socket = join(pasta, 'native');
  const endereco = `unix:${socket}`;
  const runtime = join(pasta, 'runtime');
  mkdirSync(runtime, { recursive: true });
  const filhos = [];
  const eventos = [];
  const pactl = (...args) => execFileSync('pactl', ['--server', endereco, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  return {
    endereco,
    /** Starts the server and waits until it answers. */
    async iniciar() {
      filhos.push(
        spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit', '--use-pid-file=no',
          `--load=module-native-protocol-unix socket=${socket}`, `--load=module-null-sink sink_name=${SINK}`],
        { env: semSessao({ PULSE_RUNTIME_PATH: runtime }), stdio: ['ignore', 'ignore', openSync(join(pasta, 'pulseaudio.log'), 'w')] }),
      );
      for (let i = 0; i < 600; i++) {
        try {
          pactl('info');
          break;
        } catch {
          await esperar(100);
        }
      }
      try {
        pactl('info');
      } catch {
        throw new Error(`PulseAudio did not start:\n${readFileSync(join(pasta, 'pulseaudio.log'), 'utf8')}`);
      }
      const assinatura = spawn('pactl', ['--server', endereco, 'subscribe'], { stdio: ['ignore', 'pipe', 'ignore'] });
      assinatura.stdout.setEncoding('utf8');
      assinatura.stdout.on('data', (t) => eventos.push(...t.split('\n').filter(Boolean)));
      filhos.push(assinatura);
    },
    /** Suspends the sink (it takes streams but plays nothing, and says no error) or resumes it. */
    suspender(sim) {
      pactl('suspend-sink', SINK, sim ? '1' : '0');
    },
    /** How many sound streams have been opened on the server. */
    fluxos: () => eventos.filter((e) => /'new' on sink-input/.test(e)).length,
    parar() {
      for (const f of filhos) f.kill('SIGTERM');
    },
  };
}

// Each step: what happens to the sound, how many calls come next, and how it
// must stand after them: the sound log's lines so far and whether sound works.
const PASSOS = [
  { nome: 'no audio server', fazer: async () => {}, chamadas: 2, linhasSom: ['🔇'], funciona: false },
  { nome: 'the server comes up', fazer: (som) => som.iniciar(), chamadas: 1, linhasSom: ['🔇', '🔊'], funciona: true },
  { nome: 'its sink suspended', fazer: (som) => som.suspender(true), chamadas: 1, linhasSom: ['🔇', '🔊', '🔇'], funciona: false },
  { nome: 'the sink resumed', fazer: (som) => som.suspender(false), chamadas: 1, linhasSom: ['🔇', '🔊', '🔇', '🔊'], funciona: true },
];
const NOMES = ['Ana Paula Brandão', 'Bento Carvalho Dias', 'Célia Duarte Esteves', 'Davi Fontes Gomes', 'Elisa Guedes Horta'];

test('no sound server, then one, then a stalled sink: calls shown, each change logged once and reported by --status',
  { skip: motivo ?? false }, async () => {
    const raiz = pastaTemporaria('quorvo-som-');
    const dados = join(raiz.dir, 'dados');
    const som = servidorDeSom(raiz.dir);
    const nuvem = await iniciarCloudsim();
    let painel;
    try {
      await nuvem.controle('POST', 'atendimentos', { slug: 'demo', atendimentos: [] });
      painel = new Shell(['--data-dir', dados, '--api-base', nuvem.base], {
        PULSE_SERVER: som.endereco,
        QUORVO_SYSTEM_CONF: arquivoDePreset(join(raiz.dir, 'etc'), ['[painel]', 'cliente = demo', 'painel = recepcao-centro']),
        XDG_CONFIG_HOME: join(raiz.dir, 'config'),
      });
      const linhasSom = () => painel.console().filter((t) => /\[SOM\] /.test(t)).map((t) => (t.includes('🔇') ? '🔇' : '🔊'));
      let chamadas = 0;
      let falhas = 0;
      for (const passo of PASSOS) {
        await passo.fazer(som);
        for (let i = 0; i < passo.chamadas; i++) {
          const id = 9100 + chamadas++;
          await nuvem.controle('PATCH', 'atendimentos', {
            slug: 'demo',
            id_atendimento: id,
            campos: { nome_paciente: NOMES[chamadas - 1], unidade_saude: 'UBS Centro', status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRO' },
          });
        }
        await painel.esperarConsole(/\[CHAMADA\] 📢 /, { quantas: chamadas, limiteMs: 180000 });
        // Every call's voice has ended (a failed one says so per call); an
        // extra outage line would show in the next step's list.
        if (!passo.funciona) {
          falhas += passo.chamadas;
          await painel.esperarConsole(/Falha na síntese de fala/, { quantas: falhas, limiteMs: 120000 });
        }
        await painel.esperarConsole(/\[SOM\] /, { quantas: passo.linhasSom.length, limiteMs: 120000 });
        assert.deepEqual(linhasSom(), passo.linhasSom, `${passo.nome}: the sound log`);
        const r = await esperarStatus(dados, (s) => s.json?.sound === passo.funciona);
        assert.equal(r.codigo, passo.funciona ? 0 : 1, `${passo.nome}: --status exit\n${r.saida}`);
        assert.equal(r.json.problems.includes('no sound'), !passo.funciona, `${passo.nome}: ${r.json.problems}`);
      }
      assert.ok(som.fluxos() >= 2, `streams opened on the late server: ${som.fluxos()}`);
      const pessoa = status(dados, { json: false });
      assert.match(pessoa.saida, /^sound: +works$/m);
      for (const nome of NOMES) {
        assert.ok(![...painel.linhas, ...painel.erros].some((l) => l.includes(nome)), `${nome} reached the output`);
      }
    } finally {
      if (painel) assert.equal((await painel.encerrar()).code, 0, painel.erros.join('\n'));
      som.parar();
      await nuvem.close();
      raiz.limpar();
    }
  });

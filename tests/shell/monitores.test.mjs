// The window on the monitor the operator chose, on a display with two
// monitors side by side. Xvfb offers one RandR output only, so these tests run
// their own X server with the dummy video driver (root only), whose outputs
// can be switched on with xrandr like real ones.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal, infoJanela, teclas, esperarAte } from './shell.mjs';
import { esperarTela, caixasSolidas } from './tela.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const DRIVER = '/usr/lib/xorg/modules/drivers/dummy_drv.so';
const motivo = semAmbiente()
  ?? (process.getuid?.() !== 0 ? 'the X server with the dummy driver needs root' : null)
  ?? (existsSync(DRIVER) && existsSync('/usr/bin/Xorg') ? null : 'no Xorg with the dummy video driver');

const CONFIG = `
Section "Device"
  Identifier "placa"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "tela"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "tela"
  Device "placa"
  Monitor "tela"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2560 720
  EndSubSection
EndSection
`;

let servidor;
let display;
let temp;

before(async () => {
  if (motivo) return;
  temp = pastaTemporaria('quorvo-monitores-');
  const conf = join(temp.dir, 'xorg.conf');
  writeFileSync(conf, CONFIG);
  servidor = spawn('Xorg', ['-displayfd', '3', '-config', conf, '-logfile', join(temp.dir, 'xorg.log'), '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  display = ':' + (await new Promise((res, rej) => {
    servidor.stdio[3].once('data', (d) => res(String(d).trim()));
    servidor.once('exit', (code) => rej(new Error(`Xorg ended (${code}); see its log`)));
  }));
  // Two 1280×720 monitors side by side: DUMMY0 on the left (primary), DUMMY1 on the right.
  const xrandr = (...args) => execFileSync('xrandr', args, { env: { ...process.env, DISPLAY: display } });
  xrandr('--output', 'DUMMY0', '--mode', '1280x720', '--pos', '0x0', '--primary');
  xrandr('--addmode', 'DUMMY1', '1280x720');
  xrandr('--output', 'DUMMY1', '--mode', '1280x720', '--pos', '1280x0');
  // A full query makes the server poll its outputs; clients that read only the
  // current configuration (GTK does) see the second monitor after it.
  xrandr('--query');
  assert.match(String(xrandr('--listmonitors')), /Monitors: 2/);
});

after(() => {
  servidor?.kill();
  temp?.limpar();
});

// The overlay's text fields and lists share this field colour.
const CAMPO = 0x37474f;
const camposNaTela = (tela) => caixasSolidas(tela).filter((c) => c.cor === CAMPO).length;

/**
 * The window by which the current display's manager says it runs, while it
 * exists (the root keeps the property of a manager that has ended), or null.
 */
function janelaDoGerenciador() {
  const ler = (...args) => execFileSync('xprop', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  try {
    const id = /window id # (0x[0-9a-f]+)/.exec(ler('-root', '_NET_SUPPORTING_WM_CHECK'))?.[1];
    if (id === undefined) return null;
    ler('-id', id, '_NET_WM_NAME');
    return id;
  } catch {
    return null;
  }
}

/**
 * Starts openbox on the current display and waits until it holds the screen:
 * a window shown before that would be taken over, its keyboard focus given
 * anew, while keys are typed into it.
 */
async function iniciarGerenciador() {
  const gerenciador = spawn('openbox', ['--sm-disable'], { stdio: 'ignore' });
  if (!(await esperarAte(() => janelaDoGerenciador() !== null))) {
    gerenciador.kill();
    throw new Error('openbox did not take the screen within a minute');
  }
  return gerenciador;
}

/**
 * Ends a manager and waits until the screen has none: the next one's window
 * may get the same id, so only a screen without one tells them apart.
 */
async function pararGerenciador(gerenciador) {
  if (!gerenciador) return;
  if (gerenciador.exitCode === null && gerenciador.signalCode === null) {
    const fim = new Promise((ok) => gerenciador.once('exit', ok));
    gerenciador.kill();
    await fim;
  }
  await esperarAte(() => janelaDoGerenciador() === null);
}

/**
 * A run on the chosen monitor in which the operator logs in, leaves "Padrão"
 * in the monitor list (nothing was chosen in the document yet) and saves.
 */
async function salvarPadraoNoOverlay(dir) {
  const gerenciador = await iniciarGerenciador();
  const nuvem = await iniciarCloudsim();
  const shell = new Shell(['--data-dir', dir, '--api-base', nuvem.base]);
  try {
    const janela = await janelaPrincipal(shell.proc.pid);
    await shell.esperarConsole(/Painel atualiza dados a cada/);
    await shell.entrarPeloTeclado(janela, 'operador', 'demo123');
    // Closed and opened again with 0, the overlay puts the focus on the panel
    // list; unit, template, monitor ("Padrão"), Recarregar, then SALVAR.
    teclas('key', 'Escape');
    await esperarTela((t) => camposNaTela(t) === 0, { oQue: 'the panel with the overlay closed' });
    teclas('key', '0');
    await esperarTela((t) => camposNaTela(t) >= 3, { oQue: 'the overlay opened again' });
    teclas('key', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Return');
    // Saving tells the shell the monitor before it restarts the refresh timer.
    await shell.esperarConsole(/Painel atualiza dados a cada/, { quantas: 2 });
  } finally {
    await shell.encerrar();
    await pararGerenciador(gerenciador);
    await nuvem.close();
  }
}

/**
 * Where the shell's window lands on the two-monitor display: [x, y, width,
 * height], once it is `esperado` or after five seconds. `preparar` runs first,
 * on the display, with the data folder.
 */
async function ondeAbre(escolha, comGerenciador, esperado, preparar) {
  const { dir, limpar } = pastaTemporaria();
  if (escolha) writeFileSync(join(dir, 'monitor.json'), JSON.stringify({ id: escolha }));
  const anterior = process.env.DISPLAY;
  process.env.DISPLAY = display;
  if (preparar) {
    try {
      await preparar(dir);
    } catch (e) {
      process.env.DISPLAY = anterior;
      limpar();
      throw e;
    }
  }
  const gerenciador = comGerenciador ? await iniciarGerenciador() : null;
  const shell = new Shell(['--data-dir', dir]);
  try {
    const id = await janelaPrincipal(shell.proc.pid);
    // The window may be mapped before it is moved, and a window manager
    // carries out the full-screen request after mapping.
    let onde;
    await esperarAte(() => {
      const info = infoJanela(id);
      onde = [info.x, info.y, info.largura, info.altura];
      return onde.join() === esperado.join();
    });
    return onde;
  } finally {
    await shell.encerrar();
    await pararGerenciador(gerenciador);
    process.env.DISPLAY = anterior;
    limpar();
  }
}

test('the window covers the chosen monitor, or the primary one when none is chosen, it is gone or "Padrão" was saved', { skip: motivo ?? false }, async () => {
  const casos = [
    { nome: 'right monitor chosen, no window manager', escolha: '1:DUMMY1', wm: false, onde: [1280, 0, 1280, 720] },
    { nome: 'right monitor chosen, with a window manager', escolha: '1:DUMMY1', wm: true, onde: [1280, 0, 1280, 720] },
    { nome: 'nothing chosen', escolha: null, wm: false, onde: [0, 0, 1280, 720] },
    { nome: 'the chosen monitor is no longer connected', escolha: '3:DUMMY3', wm: true, onde: [0, 0, 1280, 720] },
    {
      nome: '"Padrão" saved in the overlay after the right monitor was chosen',
      escolha: '1:DUMMY1', wm: false, onde: [0, 0, 1280, 720], preparar: salvarPadraoNoOverlay,
    },
  ];
  for (const caso of casos) {
    assert.deepEqual(await ondeAbre(caso.escolha, caso.wm, caso.onde, caso.preparar), caso.onde, caso.nome);
  }
});

// Drives the real shell binary for end-to-end tests. Run the tests inside
// tools/test-session.sh (Xvfb + openbox + D-Bus with an unlocked keyring):
//   tools/test-session.sh node --test --test-concurrency=1 tests/shell/
// QUORVO_BIN points at the binary (default: build/shell/quorvo).
import { spawn, execFileSync } from 'node:child_process';
import { chmodSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const AQUI = dirname(fileURLToPath(import.meta.url));
export const RAIZ = resolve(AQUI, '../..');
export const BIN = process.env.QUORVO_BIN ?? join(RAIZ, 'build/shell/quorvo');

/** Why the end-to-end tests cannot run here, or null when they can. */
export function semAmbiente() {
  if (!process.env.DISPLAY) return 'no DISPLAY: run inside tools/test-session.sh';
  try {
    execFileSync(BIN, ['--version']);
  } catch {
    return `no shell binary at ${BIN} (set QUORVO_BIN)`;
  }
  return null;
}

/** A scratch folder removed by the returned cleanup. */
export function pastaTemporaria(prefixo = 'quorvo-e2e-') {
  const dir = mkdtempSync(join(tmpdir(), prefixo));
  return { dir, limpar: () => rmSync(dir, { recursive: true, force: true }) };
}

/**
 * A document folder for --document-dir: the named test page as index.html,
 * beside the panel's real bridge module (plataforma/ponte.js).
 */
export function pastaDeDocumentos(pagina, extras = {}) {
  const { dir, limpar } = pastaTemporaria('quorvo-docs-');
  cpSync(join(AQUI, 'paginas', pagina), join(dir, 'index.html'));
  cpSync(join(RAIZ, 'panel/plataforma/ponte.js'), join(dir, 'ponte.js'));
  cpSync(join(RAIZ, 'panel/plataforma/contrato-ponte.json'), join(dir, 'contrato-ponte.json'));
  for (const [nome, origem] of Object.entries(extras)) cpSync(join(AQUI, 'paginas', origem), join(dir, nome));
  return { dir, limpar };
}

/** One running shell: its output lines and ways to wait for them. */
export class Shell {
  /** `grupoProprio`: the shell leads a process group of its own (so the test can signal the group). */
  constructor(args, env = {}, { grupoProprio = false } = {}) {
    this.linhas = [];
    this.erros = [];
    this.esperas = [];
    this.proc = spawn(BIN, args, {
      env: { ...process.env, ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: grupoProprio,
    });
    this.saida = new Promise((res) => this.proc.on('close', (code, signal) => res({ code, signal })));
    this.#ler(this.proc.stdout, this.linhas);
    this.#ler(this.proc.stderr, this.erros);
  }

  #ler(stream, destino) {
    let resto = '';
    stream.setEncoding('utf8');
    stream.on('data', (pedaco) => {
      const partes = (resto + pedaco).split('\n');
      resto = partes.pop();
      for (const linha of partes) {
        destino.push(linha);
        for (const e of [...this.esperas]) e.ver();
      }
    });
  }

  /** Lines of standard output that are console messages, their text only. */
  console() {
    return this.linhas
      .map((l) => /: CONSOLE \w+ (.*)$/.exec(l)?.[1])
      .filter((t) => t !== undefined);
  }

  /**
   * Waits until `quantas` console lines match `padrao`; returns the last one's text.
   * @param {RegExp} padrao
   */
  esperarConsole(padrao, { quantas = 1, limiteMs = 60000 } = {}) {
    return new Promise((res, rej) => {
      const espera = {
        ver: () => {
          const achadas = this.console().filter((t) => padrao.test(t));
          if (achadas.length >= quantas) {
            this.esperas.splice(this.esperas.indexOf(espera), 1);
            clearTimeout(timer);
            res(achadas[quantas - 1]);
          }
        },
      };
      const timer = setTimeout(() => {
        this.esperas.splice(this.esperas.indexOf(espera), 1);
        rej(
          new Error(
            `no console line ${padrao} x${quantas}\nstdout:\n${this.linhas.join('\n')}\nstderr:\n${this.erros.join('\n')}`,
          ),
        );
      }, limiteMs);
      this.esperas.push(espera);
      espera.ver();
    });
  }

  /**
   * Waits until a line of the shell's own log (standard error), from line
   * `desde` on, matches `padrao`; returns it.
   * @param {RegExp} padrao
   */
  esperarErro(padrao, { desde = 0, limiteMs = 60000 } = {}) {
    return new Promise((res, rej) => {
      const espera = {
        ver: () => {
          const achada = this.erros.slice(desde).find((l) => padrao.test(l));
          if (achada === undefined) return;
          this.esperas.splice(this.esperas.indexOf(espera), 1);
          clearTimeout(timer);
          res(achada);
        },
      };
      const timer = setTimeout(() => {
        this.esperas.splice(this.esperas.indexOf(espera), 1);
        rej(new Error(`no log line ${padrao}\nstderr:\n${this.erros.join('\n')}`));
      }, limiteMs);
      this.esperas.push(espera);
      espera.ver();
    });
  }

  /**
   * Logs in through the settings overlay shown in `janela`, by keyboard as
   * an operator would (user, Tab, password, Enter), and waits until the lists
   * have been loaded.
   */
  async entrarPeloTeclado(janela, usuario, senha) {
    teclas('windowactivate', '--sync', janela);
    teclas('type', '--delay', '40', usuario);
    teclas('key', 'Tab');
    teclas('type', '--delay', '40', senha);
    teclas('key', 'Return');
    await this.esperarConsole(/\[LOGIN\] \d+ unidades, \d+ painéis disponíveis$/);
  }

  /** Asks the shell to end (as a service manager would) and waits for the exit. */
  async encerrar() {
    if (this.proc.exitCode === null && this.proc.signalCode === null) this.proc.kill('SIGTERM');
    // It ends about two seconds after the signal; the bound is for a loaded machine.
    const fim = await Promise.race([
      this.saida,
      new Promise((res) => setTimeout(() => res(null), 60000)),
    ]);
    if (fim === null) {
      this.proc.kill('SIGKILL');
      throw new Error('the shell did not end within 60 s of SIGTERM');
    }
    return fim;
  }
}

/**
 * A bare Xvfb of our own (extra arguments, e.g. to leave out an extension),
 * with one screen of `tela` (width x height x depth).
 * -noreset: the server keeps its screen-saver settings when its last client leaves.
 */
export async function servidorX(extras = [], tela = '1280x720x24') {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', tela, '-nolisten', 'tcp', '-noreset', ...extras], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const numero = await new Promise((res) => xvfb.stdio[3].once('data', (d) => res(String(d).trim())));
  return { display: `:${numero}`, parar: () => xvfb.kill() };
}

/** Sends keys (or a window command) through xdotool. */
export const teclas = (...args) => execFileSync('xdotool', args);

/** The X window id of the shell's main window (waits until it is shown). */
export async function janelaPrincipal(pid, limiteMs = 60000) {
  const fim = Date.now() + limiteMs;
  while (Date.now() < fim) {
    try {
      const saida = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', '^Quorvo Cloud$'], {
        encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'ignore'],
      });
      if (saida.trim()) return saida.trim().split('\n')[0];
    } catch {
      // not shown yet, or a window vanished while xdotool looked at it
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`no "Quorvo Cloud" window of process ${pid} within ${limiteMs} ms`);
}

/**
 * The windows of process `pid` shown on the screen (ids): the main window
 * and any dialog or second window. xdotool fails when a window it walks
 * vanishes meanwhile (another program's, closing): the search is made again.
 * None shown is an error, as xdotool reports it.
 */
export async function janelasVisiveis(pid) {
  for (let vez = 1; ; vez++) {
    try {
      return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], {
        encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'pipe'],
      }).trim().split('\n');
    } catch (e) {
      if (vez >= 50 || !/BadWindow/.test(String(e.stderr))) throw e;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
}

/** Geometry and state of a window: {x, y, largura, altura, estado, motif}. */
export function infoJanela(id) {
  const info = execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' });
  const num = (rotulo) => Number(new RegExp(`${rotulo}:\\s+(-?\\d+)`).exec(info)[1]);
  const props = execFileSync('xprop', ['-id', id, '_NET_WM_STATE', '_MOTIF_WM_HINTS'], { encoding: 'utf8' });
  return {
    x: num('Absolute upper-left X'),
    y: num('Absolute upper-left Y'),
    largura: num('Width'),
    altura: num('Height'),
    props,
  };
}

/** Size of the root window (the whole screen). */
export function tamanhoDaTela() {
  const info = execFileSync('xwininfo', ['-root'], { encoding: 'utf8' });
  return {
    largura: Number(/Width:\s+(\d+)/.exec(info)[1]),
    altura: Number(/Height:\s+(\d+)/.exec(info)[1]),
  };
}

/**
 * Number of distinct colours in a sample of the screen (xwd dump, 32 bits per
 * pixel), or of a part of it: `regiao` = {x, y, largura, altura} in fractions
 * of the screen.
 */
export function coresNaTela(regiao = { x: 0, y: 0, largura: 1, altura: 1 }) {
  const xwd = execFileSync('xwd', ['-root', '-silent'], { maxBuffer: 64 * 1024 * 1024 });
  const u32 = (i) => xwd.readUInt32BE(i * 4);
  const [tamCabecalho, largura, altura, bitsPorPixel, bytesPorLinha, nCores] = [u32(0), u32(4), u32(5), u32(11), u32(12), u32(19)];
  if (bitsPorPixel !== 32) throw new Error(`screen dump with ${bitsPorPixel} bits per pixel`);
  const inicio = tamCabecalho + nCores * 12;
  const cores = new Set();
  const [x0, y0] = [Math.floor(regiao.x * largura), Math.floor(regiao.y * altura)];
  const [x1, y1] = [Math.floor((regiao.x + regiao.largura) * largura), Math.floor((regiao.y + regiao.altura) * altura)];
  for (let y = y0; y < y1; y += 7) {
    for (let x = x0; x < x1; x += 7) cores.add(xwd.readUInt32LE(inicio + y * bytesPorLinha + x * 4) & 0xffffff);
  }
  return cores.size;
}

/** Process ids of the shell's web processes (or of its other helpers, by name). */
export function processosWeb(pid, nome = /WebKitWebProces/) {
  const todos = execFileSync('ps', ['-eo', 'pid=,ppid=,comm='], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((l) => l.trim().split(/\s+/))
    .map(([p, pp, comm]) => ({ pid: Number(p), ppid: Number(pp), comm }));
  const descendentes = new Set([pid]);
  let mudou = true;
  while (mudou) {
    mudou = false;
    for (const p of todos) {
      if (descendentes.has(p.ppid) && !descendentes.has(p.pid)) {
        descendentes.add(p.pid);
        mudou = true;
      }
    }
  }
  return todos.filter((p) => descendentes.has(p.pid) && nome.test(p.comm)).map((p) => p.pid);
}

/** Every regular file under a folder, with its bytes. */
export function arquivosSob(dir) {
  const saida = execFileSync('find', [dir, '-type', 'f'], { encoding: 'utf8' }).trim();
  return saida ? saida.split('\n').map((caminho) => ({ caminho, bytes: readFileSync(caminho) })) : [];
}

/**
 * A desktop whose default handler for https and mailto records each address
 * in a file, and the signal state it was started with (its SigBlk and SigIgn
 * lines from /proc).
 */
export function desktopDeRegistro(base) {
  const registro = join(base, 'abertos.txt');
  const sinais = join(base, 'sinais.txt');
  const script = join(base, 'registrar.sh');
  // The masks are read by the shell itself: a command it forks to read them
  // could see the all-blocked mask dash holds while it forks.
  writeFileSync(
    script,
    `#!/bin/sh
mascaras=
while read -r campo valor; do
  case $campo in SigBlk:|SigIgn:) mascaras="$mascaras$campo $valor
" ;; esac
done < /proc/$$/status
printf '%s' "$mascaras" >> '${sinais}'
printf '%s\\n' "$1" >> '${registro}'
`,
  );
  chmodSync(script, 0o755);
  mkdirSync(join(base, 'data/applications'), { recursive: true });
  mkdirSync(join(base, 'config'), { recursive: true });
  writeFileSync(
    join(base, 'data/applications/quorvo-registro.desktop'),
    `[Desktop Entry]\nType=Application\nName=Registro\nExec=${script} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/file;\n`,
  );
  const padrao = ['https', 'mailto', 'file'].map((s) => `x-scheme-handler/${s}=quorvo-registro.desktop`).join('\n');
  writeFileSync(join(base, 'config/mimeapps.list'), `[Default Applications]\n${padrao}\n`);
  const linhas = (arquivo) => (existsSync(arquivo) ? readFileSync(arquivo, 'utf8').trim().split('\n') : []);
  return {
    env: { XDG_DATA_HOME: join(base, 'data'), XDG_CONFIG_HOME: join(base, 'config') },
    ler: () => linhas(registro),
    /** The handler's signal masks, one {bloqueados, ignorados} per start, as numbers. */
    sinais: () => {
      const valores = linhas(sinais).map((l) => BigInt(`0x${l.split(/\s+/)[1]}`));
      const inicios = [];
      for (let i = 0; i + 1 < valores.length; i += 2) inicios.push({ bloqueados: valores[i], ignorados: valores[i + 1] });
      return inicios;
    },
  };
}

/**
 * Runs `caso` for every row, `porVez` rows side by side (each with a shell
 * of its own): most of a row's time is the panel's timers, not the
 * processor. Every row started ends before the first failure is reported.
 */
export async function ladoALado(linhas, porVez, caso) {
  for (let i = 0; i < linhas.length; i += porVez) {
    const fins = await Promise.allSettled(linhas.slice(i, i + porVez).map(caso));
    const falha = fins.find((f) => f.status === 'rejected');
    if (falha) throw falha.reason;
  }
}

/**
 * Asks `condicao` (sync or async) again and again, briefly apart, until it
 * gives a truthy value, and returns that value; gives the last (falsy) value
 * once `limiteMs` has passed, for the test's own assertion to report.
 */
export async function esperarAte(condicao, { limiteMs = 60000, intervaloMs = 100 } = {}) {
  const fim = Date.now() + limiteMs;
  for (;;) {
    const valor = await condicao();
    if (valor || Date.now() > fim) return valor;
    await new Promise((r) => setTimeout(r, intervaloMs));
  }
}

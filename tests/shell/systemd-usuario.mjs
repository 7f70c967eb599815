// A real systemd user manager for end-to-end tests, as a panel PC runs the
// shell: `systemd --user` in a private mount namespace (this machine was not
// booted with systemd, and the manager refuses to start unless
// /run/systemd/system exists; the namespace gives it one without touching the
// machine), with a runtime folder of its own. The shell runs under the
// package's own unit file (packaging/quorvo.service) with a drop-in that
// points it at the test's binary, folders and session.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { BIN, RAIZ, pastaTemporaria } from './shell.mjs';

const pausa = (ms) => new Promise((r) => setTimeout(r, ms));

/** Why a user manager cannot run here, or null when it can. */
export function semGerente() {
  if (!existsSync('/lib/systemd/systemd')) return 'systemd is not installed';
  try {
    execFileSync('unshare', ['-m', '--propagation', 'private', 'true'], { stdio: 'ignore' });
  } catch {
    return 'no private mount namespace here (unshare -m needs CAP_SYS_ADMIN)';
  }
  return null;
}

export class GerenteSystemd {
  constructor() {
    this.pasta = pastaTemporaria('quorvo-systemd-');
    this.runtime = join(this.pasta.dir, 'runtime');
    mkdirSync(this.runtime, { mode: 0o700 });
    this.env = { ...process.env, XDG_RUNTIME_DIR: this.runtime };
    this.proc = spawn(
      'unshare',
      ['-m', '--propagation', 'private', 'sh', '-c',
        'mount -t tmpfs tmpfs /run/systemd && mkdir /run/systemd/system && exec /lib/systemd/systemd --user'],
      { env: this.env, stdio: ['ignore', 'ignore', 'pipe'] },
    );
    this.erros = '';
    this.proc.stderr.on('data', (d) => (this.erros += d));
    this.fim = new Promise((res) => this.proc.on('close', res));
  }

  /** Waits until the manager answers. */
  async pronto(limiteMs = 60000) {
    const limite = Date.now() + limiteMs;
    while (Date.now() < limite) {
      if (this.proc.exitCode !== null) throw new Error(`systemd --user ended: ${this.erros}`);
      try {
        this.systemctl('show', '-p', 'Version');
        return;
      } catch {
        await pausa(100);
      }
    }
    throw new Error(`systemd --user did not answer within ${limiteMs} ms: ${this.erros}`);
  }

  systemctl(...args) {
    return execFileSync('systemctl', ['--user', ...args], { env: this.env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  }

  /** One property of a unit, as `systemctl show` gives it. */
  propriedade(unidade, nome) {
    return this.systemctl('show', '-p', nome, '--value', unidade).trim();
  }

  /**
   * Installs the package's unit as `nome`.service, running the test's shell
   * with `args` in this session; its standard output and error go to files.
   */
  instalar(nome, args) {
    const pasta = join(this.runtime, 'systemd/user');
    mkdirSync(join(pasta, `${nome}.service.d`), { recursive: true });
    writeFileSync(join(pasta, `${nome}.service`), readFileSync(join(RAIZ, 'packaging/quorvo.service')));
    const saida = join(this.pasta.dir, `${nome}.out`);
    const erros = join(this.pasta.dir, `${nome}.err`);
    const sessao = ['DISPLAY', 'XAUTHORITY', 'DBUS_SESSION_BUS_ADDRESS', 'PULSE_RUNTIME_PATH', 'HOME', 'XDG_DATA_HOME']
      .filter((v) => process.env[v] !== undefined)
      .map((v) => `Environment=${v}=${process.env[v]}`);
    writeFileSync(
      join(pasta, `${nome}.service.d/e2e.conf`),
      ['[Service]', 'ExecStart=', `ExecStart=${[resolve(BIN), ...args].join(' ')}`, ...sessao,
        `StandardOutput=append:${saida}`, `StandardError=append:${erros}`, 'Restart=no', ''].join('\n'),
    );
    writeFileSync(saida, '');
    writeFileSync(erros, '');
    this.systemctl('daemon-reload');
    return {
      unidade: `${nome}.service`,
      linhas: () => readFileSync(saida, 'utf8').split('\n'),
      erros: () => readFileSync(erros, 'utf8').split('\n').filter(Boolean),
    };
  }

  async encerrar() {
    if (this.proc.exitCode === null) this.proc.kill('SIGTERM');
    await Promise.race([this.fim, pausa(20000)]);
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    this.pasta.limpar();
  }
}

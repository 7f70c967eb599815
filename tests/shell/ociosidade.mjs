// A private desktop session for the tests of keeping the display awake: an
// X server, a session bus and stand-in session services of the test's own,
// and the shell opened on them.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, RAIZ } from './shell.mjs';

export { servidorX } from './shell.mjs';

export const SONDA = join(process.env.QUORVO_BUILD_DIR ?? join(RAIZ, 'build'), 'shell/tests/quorvo-x-saver-state');
const SUBSTITUTA = join(RAIZ, 'tests/shell/sessao-substituta.py');
export const motivo = semAmbiente() ?? (existsSync(SONDA) ? null : `no probe at ${SONDA} (build the C++ tests)`);
export const RAZAO = 'Painel de chamadas em exibição';

/** Polls `condicao` until it gives a true-like value, which it returns. */
export async function esperarAte(condicao, oQue, limiteMs = 60000) {
  const fim = Date.now() + limiteMs;
  for (;;) {
    const r = await condicao();
    if (r) return r;
    if (Date.now() > fim) throw new Error(`${oQue}: not within ${limiteMs} ms`);
    await new Promise((res) => setTimeout(res, 100));
  }
}

/**
 * A session bus of our own, with nothing running on it. `ativaveis` names
 * services it could start on demand: starting one only writes its name to
 * the returned `ativados()` list.
 */
export async function barramento(ativaveis = []) {
  const pasta = pastaTemporaria('quorvo-bus-');
  const registro = join(pasta.dir, 'ativados.txt');
  for (const nome of ativaveis) {
    writeFileSync(
      join(pasta.dir, `${nome}.service`),
      `[D-BUS Service]\nName=${nome}\nExec=/bin/sh -c 'echo ${nome} >> ${registro}'\n`,
    );
  }
  writeFileSync(
    join(pasta.dir, 'bus.conf'),
    `<busconfig><type>session</type><listen>unix:tmpdir=${pasta.dir}</listen>
<standard_session_servicedirs/><servicedir>${pasta.dir}</servicedir>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>`,
  );
  const proc = spawn('dbus-daemon', [`--config-file=${join(pasta.dir, 'bus.conf')}`, '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let texto = '';
  const endereco = await new Promise((res) =>
    proc.stdout.on('data', (d) => {
      texto += d;
      if (texto.includes('\n')) res(texto.split('\n')[0]);
    }),
  );
  const ativados = () => (existsSync(registro) ? readFileSync(registro, 'utf8').trim().split('\n') : []);
  return {
    endereco,
    ativados,
    parar: () => {
      proc.kill();
      pasta.limpar();
    },
  };
}

/** The stand-in screen-saver and session-manager services: what they were asked. */
export async function servicosSubstitutos(endereco) {
  const proc = spawn(SUBSTITUTA, [], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: endereco },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const registros = [];
  let resto = '';
  proc.stdout.setEncoding('utf8');
  proc.stdout.on('data', (pedaco) => {
    const partes = (resto + pedaco).split('\n');
    resto = partes.pop();
    registros.push(...partes.map((l) => JSON.parse(l)));
  });
  await esperarAte(() => registros.some((r) => r.pronto), 'the stand-in services own their names');
  const chamadas = (servico, metodo) => registros.filter((r) => r.servico === servico && r.metodo === metodo);
  return { chamadas, parar: () => proc.kill() };
}

export const estadoDoProtetor = (display) =>
  execFileSync(SONDA, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' }).trim();

/** The shell on `display` and `endereco`'s bus, showing a minimal page; its start-up line about the display. */
export async function abrirShell(display, endereco) {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('fora.html');
  const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir], {
    DISPLAY: display,
    DBUS_SESSION_BUS_ADDRESS: endereco,
  });
  const linha = await esperarAte(
    () => shell.erros.find((l) => /quorvo: (keeping the display awake|warning: nothing)/.test(l)),
    `the shell's line about the display\nstderr:\n${shell.erros.join('\n')}`,
  );
  const encerrar = async () => {
    const fim = await shell.encerrar();
    dados.limpar();
    docs.limpar();
    return fim;
  };
  return { shell, linha, encerrar };
}

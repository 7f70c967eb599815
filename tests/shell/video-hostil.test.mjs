// A video page that loops, burns the CPU or eats memory runs in the shell's
// own view, in a web process of its own: the panel keeps polling, announces
// its calls, and only the video view is ended and reloaded.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as esperar } from 'node:timers/promises';
import { Shell, semAmbiente, pastaTemporaria, processosWeb, RAIZ } from './shell.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const PAGINAS = join(dirname(fileURLToPath(import.meta.url)), 'paginas');
const PAINEL = 'recepcao-centro';
const INICIO = /Painel atualiza dados a cada/;
// Each hostile page is watched at least this long once the panel runs beside
// it, and until the shell has acted on it (see ACOES), within LIMITE_MS.
const PERIODO_MS = 30000;
const LIMITE_MS = 240000;

/** Serves the hostile video page and counts its loads per mode. */
function servidor() {
  const cargas = {};
  const srv = createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (url.pathname === '/carregou') {
      const modo = url.searchParams.get('modo');
      cargas[modo] = (cargas[modo] ?? 0) + 1;
      res.writeHead(204).end();
      return;
    }
    if (url.pathname !== '/video-hostil.html') {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(readFileSync(join(PAGINAS, 'video-hostil.html')));
  });
  return new Promise((ok) => srv.listen(0, '127.0.0.1', () => ok({ srv, porta: srv.address().port, cargas })));
}

/** The demo scenario with the reception panel showing `video_url` as a page. */
function cenario(videoUrl) {
  const c = JSON.parse(readFileSync(join(RAIZ, 'cloudsim/scenarios/default.json'), 'utf8'));
  const painel = c.clientes.find((t) => t.slug === 'demo').paineis.find((p) => p.url_slug === PAINEL);
  Object.assign(painel, { mostrar_video: 1, video_tipo: 'PAGINA', video_url: videoUrl, som_transmissao: 1 });
  return c;
}

/** Resident memory of a process in MiB (0 when it has ended). */
function memoriaMiB(pid) {
  try {
    return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
  } catch {
    return 0;
  }
}

/** The longest silence between two requests of the panel, in ms, from `desde` on. */
function maiorSilencio(requisicoes, desde, ate) {
  const tempos = [desde, ...requisicoes.map((r) => r.t).filter((t) => t > desde && t <= ate), ate];
  return Math.max(...tempos.slice(1).map((t, i) => t - tempos[i]));
}

/** One panel beside one hostile page, watched until `feito(shell)` holds (and PERIODO_MS at least). */
async function observar(modo, porta, cargas, feito) {
  const nuvem = await iniciarCloudsim();
  const dados = pastaTemporaria();
  await nuvem.controle('POST', 'scenario', cenario(`http://127.0.0.1:${porta}/video-hostil.html?modo=${modo}`));
  const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', PAINEL]);
  try {
    await shell.esperarConsole(INICIO, { limiteMs: 180000 });
    for (let i = 0; i < 1800 && !cargas[modo]; i++) await esperar(100);
    assert.ok(cargas[modo], `${modo}: the video page was never loaded`);
    // The panel's web process is the first one; the video's comes after it.
    const [painelWeb, ...outros] = processosWeb(shell.proc.pid).sort((a, b) => a - b);
    assert.ok(outros.length >= 1, `${modo}: the video page has no web process of its own`);
    const memoriaAntes = memoriaMiB(painelWeb);
    const inicio = Date.now();
    await esperar(PERIODO_MS / 3);
    // A call staged while the page misbehaves is announced.
    await nuvem.controle('POST', 'atendimentos', {
      slug: 'demo',
      atendimentos: [{ id_atendimento: 777, nome_paciente: 'Bruna Teixeira', unidade_saude: 'UBS Centro', status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRO' }],
    });
    await shell.esperarConsole(/\[CHAMADA\] 📢 B\. T\. /, { limiteMs: 30000 });
    while (Date.now() - inicio < LIMITE_MS && (Date.now() - inicio < PERIODO_MS || !feito(shell))) await esperar(500);
    const { requisicoes } = await nuvem.controle('GET', 'requisicoes');
    return {
      silencio: maiorSilencio(requisicoes, inicio, Date.now()),
      memoriaAntes,
      memoriaDepois: memoriaMiB(painelWeb),
      painelVivo: processosWeb(shell.proc.pid).includes(painelWeb),
      erros: [...shell.erros],
      linhas: [...shell.linhas],
    };
  } finally {
    await shell.encerrar();
    await nuvem.close();
    dados.limpar();
  }
}

test('a looping, CPU-burning or memory-eating video page neither stops the panel nor takes its memory',
  { skip: motivo ?? false }, async () => {
    const { srv, porta, cargas } = await servidor();
    try {
      // One after the other, each in its own shell and data folder: side by
      // side, three shells and three hostile pages crowd a 2-core machine.
      const origem = `http://127\\.0\\.0\\.1:${porta}`;
      const recarga = new RegExp(`^quorvo: reloading the video page at ${origem} in (\\d+) ms$`);
      // What the shell must have done to each page before the watch ends.
      const acoes = {
        laco: (shell) => shell.erros.filter((l) => recarga.test(l)).length >= 2 && cargas.laco >= 3,
        cpu: () => true,
        memoria: (shell) => shell.erros.some((l) => /exceeded its memory limit$/.test(l)) && cargas.memoria >= 2,
      };
      const modos = Object.keys(acoes);
      const resultados = [];
      for (const m of modos) resultados.push(await observar(m, porta, cargas, acoes[m]));
      for (const [i, modo] of modos.entries()) {
        const r = resultados[i];
        assert.ok(r.silencio <= 6000, `${modo}: the panel was silent for ${r.silencio} ms`);
        assert.ok(r.painelVivo, `${modo}: the panel's web process was ended`);
        assert.ok(r.memoriaDepois - r.memoriaAntes < 150,
          `${modo}: the panel's web process grew from ${r.memoriaAntes} to ${r.memoriaDepois} MiB`);
        assert.ok(!r.erros.some((l) => /the panel did not answer|reloading the panel/.test(l)), `${modo}: the panel was reloaded`);
        assert.ok(![...r.linhas, ...r.erros].some((l) => /Bruna|Teixeira/.test(l)), `${modo}: the name reached the output`);
        assert.ok(!r.erros.some((l) => /modo=/.test(l)), `${modo}: a log line carries more than the origin`);
      }
      // The loop: ended and reloaded with growing delays, its origin named.
      const laco = resultados[0].erros;
      assert.ok(laco.some((l) => new RegExp(`^quorvo: the video page at ${origem} did not answer for 6 s; ending its web process$`).test(l)), laco.join('\n'));
      const atrasos = laco.map((l) => recarga.exec(l)?.[1]).filter(Boolean).map(Number);
      assert.deepEqual(atrasos.slice(0, 2), [1000, 2000], laco.join('\n'));
      assert.ok(cargas.laco >= 3, `the looping page was loaded ${cargas.laco} times`);
      // The memory eater: ended at the view's memory limit, and reloaded.
      const memoria = resultados[2].erros;
      assert.ok(memoria.some((l) => new RegExp(`^quorvo: the video page's web process at ${origem} exceeded its memory limit$`).test(l)), memoria.join('\n'));
      assert.ok(cargas.memoria >= 2, `the memory-eating page was loaded ${cargas.memoria} times`);
    } finally {
      srv.close();
    }
  });

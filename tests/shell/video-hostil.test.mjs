// A video page that loops, burns the CPU or eats memory runs in the shell's
// own view, in a web process of its own: the panel keeps polling, announces
// its calls, and only the video view is ended and reloaded.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Shell, semAmbiente, pastaTemporaria, processosWeb } from './shell.mjs';
import { PAINEL, servidorDePaginas, cenarioDoPainel, esperarQue, memoriaMiB } from './paginas-hostis.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const INICIO = /Painel atualiza dados a cada/;
const INTERVALO_MS = 2000;
// How long past the proof of each page's misbehaviour the panel is watched.
const ALEM_MS = 20000;
// A frozen panel (the page in a frame of the panel's own process) went
// silent 25–32 s at a time and polled 30 times where 75 were due. A panel
// beside a page of its own keeps its rhythm: judged with slack for a loaded
// machine, the longest silence stays under 15 s and at least 60 % of the due
// polls arrive.
const SILENCIO_MAXIMO_MS = 15000;
const FRACAO_MINIMA = 0.6;

/** The panel's refresh ticks (one request to the first source each) in [desde, ate]. */
function ticks(requisicoes, desde, ate) {
  return requisicoes
    .filter((r) => r.acao === 'LER_DADOS_PAINEL' && r.corpo?.tipo === 'ATENDIMENTOS')
    .map((r) => r.t)
    .filter((t) => t >= desde && t <= ate);
}

/**
 * One panel beside one hostile page: watched from the page's first load
 * until the page has shown what it does (`provado`) and ALEM_MS more; a call
 * is staged once it has.
 */
async function observar(modo, srv, provado) {
  const nuvem = await iniciarCloudsim();
  const dados = pastaTemporaria();
  await nuvem.controle('POST', 'scenario', cenarioDoPainel({
    mostrar_video: 1, video_tipo: 'PAGINA', video_url: srv.endereco('video-hostil.html', { modo }), som_transmissao: 1,
  }));
  const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', PAINEL]);
  try {
    await shell.esperarConsole(INICIO, { limiteMs: 240000 });
    await esperarQue(() => srv.avisos('carregou', { modo }) >= 1, `${modo}: the video page loaded`);
    // The panel's web process is the first one; the video's comes after it.
    const [painelWeb, ...outros] = processosWeb(shell.proc.pid).sort((a, b) => a - b);
    assert.ok(outros.length >= 1, `${modo}: the video page has no web process of its own`);
    const memoriaAntes = memoriaMiB(painelWeb);
    const inicio = Date.now();
    await esperarQue(() => provado(shell), `${modo}: the page's misbehaviour and the shell's answer`);
    // A call staged while the page misbehaves is announced.
    await nuvem.controle('POST', 'atendimentos', {
      slug: 'demo',
      atendimentos: [{ id_atendimento: 777, nome_paciente: 'Bruna Teixeira', unidade_saude: 'UBS Centro', status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRO' }],
    });
    await shell.esperarConsole(/\[CHAMADA\] 📢 B\. T\. /, { limiteMs: 120000 });
    const ate = Date.now() + ALEM_MS;
    await esperarQue(() => Date.now() >= ate, 'the watch ended', ALEM_MS + 5000);
    const { requisicoes } = await nuvem.controle('GET', 'requisicoes');
    const t = ticks(requisicoes, inicio, ate);
    const marcos = [inicio, ...t, ate];
    return {
      silencio: Math.max(...marcos.slice(1).map((x, i) => x - marcos[i])),
      recebidos: t.length,
      devidos: Math.floor((ate - inicio) / INTERVALO_MS),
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
  { skip: motivo ?? false }, async (t) => {
    const srv = await servidorDePaginas();
    try {
      const origem = `http://127\\.0\\.0\\.1:${srv.porta}`;
      const recarga = new RegExp(`^quorvo: reloading the video page at ${origem} in (\\d+) ms$`);
      const cargas = (modo) => srv.avisos('carregou', { modo });
      // What each page must have done, and the shell answered, before its watch ends.
      const provas = {
        laco: (shell) => shell.erros.filter((l) => recarga.test(l)).length >= 2 && cargas('laco') >= 3,
        cpu: () => srv.avisos('queimou', { modo: 'cpu' }) >= 10,
        memoria: (shell) => shell.erros.some((l) => /exceeded its memory limit$/.test(l)) && cargas('memoria') >= 2,
      };
      const modos = Object.keys(provas);
      // Side by side, each in its own shell, data folder and stand-in.
      const resultados = await Promise.all(modos.map((m) => observar(m, srv, provas[m])));
      for (const [i, modo] of modos.entries()) {
        const r = resultados[i];
        t.diagnostic(`${modo}: longest silence ${r.silencio} ms, ${r.recebidos}/${r.devidos} polls, panel ${Math.round(r.memoriaAntes)} → ${Math.round(r.memoriaDepois)} MiB`);
        assert.ok(r.silencio < SILENCIO_MAXIMO_MS, `${modo}: the panel was silent for ${r.silencio} ms`);
        assert.ok(r.recebidos >= FRACAO_MINIMA * r.devidos, `${modo}: ${r.recebidos} polls where ${r.devidos} were due`);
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
      // The memory eater: ended at the view's memory limit, and reloaded.
      const memoria = resultados[2].erros;
      assert.ok(memoria.some((l) => new RegExp(`^quorvo: the video page's web process at ${origem} exceeded its memory limit$`).test(l)), memoria.join('\n'));
    } finally {
      srv.close();
    }
  });

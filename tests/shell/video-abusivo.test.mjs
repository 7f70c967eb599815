// A video page that tries what a framed page must not do on an unattended TV
// (ask for a password, download, raise dialogs or engine warnings by the
// thousand, hold both cores) gets nothing: no dialog takes the keyboard,
// nothing is sent or written, the log gets a line a minute at most, and a
// page that holds the processor is ended and loaded again. Its server runs in a process of its own
// (servidor-paginas.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal, teclas, arquivosSob, processosWeb } from './shell.mjs';
import { PAINEL, servidorDePaginas, cenarioDoPainel, esperarQue, memoriaMiB } from './paginas-hostis.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const INICIO = /Painel atualiza dados a cada/;

/** One shell with the page in `modo`, its home folder a scratch one; runs `corpo`. */
async function comPagina(modo, corpo, env = {}) {
  const srv = await servidorDePaginas();
  const nuvem = await iniciarCloudsim();
  const casa = pastaTemporaria('quorvo-casa-');
  await nuvem.controle('POST', 'scenario', cenarioDoPainel({
    layout: 'SPLIT', mostrar_video: 1, video_tipo: 'PAGINA', som_transmissao: 0, video_url: srv.endereco('video-abusivo.html', { modo }),
  }, { atendimentos: [] }));
  const shell = new Shell(['--data-dir', join(casa.dir, 'dados'), '--api-base', nuvem.base, '--cliente', 'demo', '--painel', PAINEL],
    { HOME: casa.dir, XDG_DOWNLOAD_DIR: join(casa.dir, 'Downloads'), ...env });
  const avisos = (o) => srv.avisos(o);
  try {
    await shell.esperarConsole(INICIO, { limiteMs: 240000 });
    await esperarQue(() => avisos('carregou') >= 1, `${modo}: the page loaded`);
    const origem = `http://127\\.0\\.0\\.1:${srv.porta}`;
    await corpo({ shell, srv, avisos, origem, casa: casa.dir, nuvem });
    // Whatever the page did, no page text or address beyond the origin reached the log.
    assert.ok(![...shell.linhas, ...shell.erros].some((l) => /Bruna|Teixeira|senha do operador/.test(l)), `${modo}: page text reached the output`);
    assert.ok(!shell.erros.some((l) => /modo=|video-abusivo\.html|protegido|anexo/.test(l)), `${modo}: a log line carries more than the origin`);
    assert.ok(!shell.erros.some((l) => /the panel did not answer|reloading the panel/.test(l)), `${modo}: the panel was reloaded`);
  } finally {
    await shell.encerrar();
    await nuvem.close();
    srv.close();
    casa.limpar();
  }
}

const janelasDo = (pid) => execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { encoding: 'utf8' })
  .trim().split('\n');

test('a password prompt from the video page is refused: no dialog, nothing sent, and 0, F2 and Esc reach the panel',
  { skip: motivo ?? false }, async () => {
    await comPagina('senha', async ({ shell, srv, avisos, origem }) => {
      await shell.esperarErro(new RegExp(`^quorvo: refused an authentication request from the page at ${origem}$`), { limiteMs: 120000 });
      // The page keeps asking; meanwhile the operator's keys open and close the settings,
      // which hide and show the video view.
      const janela = await janelaPrincipal(shell.proc.pid);
      const pedidos = () => srv.eventos.filter((e) => e.senha !== undefined).length;
      const antes = pedidos();
      await esperarQue(() => pedidos() >= antes + 4, 'the page asked again');
      for (const [tecla, estado, vez] of [['0', 'hidden', 1], ['Escape', 'visible', 1], ['F2', 'hidden', 2], ['Escape', 'visible', 2]]) {
        teclas('windowactivate', '--sync', janela);
        teclas('key', tecla);
        await esperarQue(() => avisos(estado) >= vez, `${tecla}: the video view ${estado}`, 60000);
      }
      assert.deepEqual(janelasDo(shell.proc.pid).length, 1, 'a dialog or window appeared');
      assert.deepEqual(srv.eventos.filter((e) => e.senha === true), [], 'credentials were sent to the page\'s server');
      const linhas = shell.erros.filter((l) => /authentication request/.test(l));
      assert.ok(linhas.length <= 3, `${linhas.length} lines for the refused requests:\n${linhas.join('\n')}`);
    });
  });

test('downloads from the video page are refused: nothing is written', { skip: motivo ?? false }, async () => {
  await comPagina('baixar', async ({ shell, srv, origem, casa }) => {
    await shell.esperarErro(new RegExp(`^quorvo: refused a download from the page at ${origem}$`), { limiteMs: 120000 });
    // Twenty more tries by the page (a frame and a link each).
    const pedidos = () => srv.eventos.filter((e) => e.pedido === 'anexo').length;
    const antes = pedidos();
    await esperarQue(() => pedidos() >= antes + 20, 'the page tried twenty more downloads');
    const escritos = arquivosSob(casa).filter((a) => !a.caminho.includes('/dados/') && a.bytes.length > 0 && a.bytes.every((b) => b === 7));
    assert.deepEqual(escritos.map((a) => a.caminho), [], 'the attachment reached the disk');
    const parciais = arquivosSob(casa).filter((a) => /relatorio|\.wkdownload/.test(a.caminho));
    assert.deepEqual(parciais.map((a) => a.caminho), [], 'a download file was made');
    const linhas = shell.erros.filter((l) => /download/.test(l));
    assert.ok(linhas.length <= 3, `${linhas.length} lines for the refused downloads:\n${linhas.join('\n')}`);
  });
});

test('a burst of dialogs from the video page is answered at once and logged as a count',
  { skip: motivo ?? false }, async () => {
    await comPagina('dialogos', async ({ shell, avisos, origem }) => {
      // Forty bursts of a hundred dialogs: four thousand.
      await esperarQue(() => avisos('rajada') >= 40, 'the page raised forty bursts of dialogs');
      assert.deepEqual(janelasDo(shell.proc.pid).length, 1, 'a dialog appeared');
      const linhas = shell.erros.filter((l) => /dialog/.test(l));
      assert.ok(linhas.some((l) => new RegExp(`^quorvo: suppressed an alert dialog in the page at ${origem}$`).test(l)), linhas.join('\n'));
      // The first of each kind, and a count a minute at most.
      assert.ok(linhas.length <= 4, `${linhas.length} lines for the dialogs:\n${linhas.join('\n')}`);
    });
  });

test('a video page that holds the processor while it answers is ended and loaded again, with backoff',
  { skip: motivo ?? false }, async () => {
    await comPagina('ocupar', async ({ shell, avisos, origem }) => {
      await shell.esperarErro(new RegExp(`^quorvo: the video page at ${origem} kept the processor busy past its bound; ending its web process$`), { limiteMs: 180000 });
      await shell.esperarErro(new RegExp(`^quorvo: reloading the video page at ${origem} in 1000 ms$`));
      await esperarQue(() => avisos('carregou') >= 2, 'the page loaded again');
      // It answered pings all along: only the processor bound ended it. (The
      // bound is 10 % of a core over 8 s here: on a loaded test machine the
      // page's four workers may get little more.)
      assert.ok(!shell.erros.some((l) => /did not answer/.test(l)), shell.erros.join('\n'));
    }, { QUORVO_VIDEO_CPU_BOUND: '8,10' });
  });

test('lines the engine writes for the video page reach the log as one count a minute, and the panel keeps its rhythm',
  { skip: motivo ?? false }, async () => {
    await comPagina('avisos', async ({ shell, origem, nuvem }) => {
      // The page asks for camera and microphone two hundred times a second; on
      // a machine without them the engine writes a line or two for each.
      const primeira = new RegExp(`^quorvo: held back a line the web engine wrote for the page at ${origem}$`);
      const contagem = new RegExp(`^quorvo: (\\d+) more engine lines held back in the last minute \\(the last at ${origem}\\)$`);
      await shell.esperarErro(primeira, { limiteMs: 120000 });
      const desde = shell.erros.length;
      const inicio = Date.now();
      const linha = await shell.esperarErro(contagem, { desde, limiteMs: 180000 });
      const fim = Date.now();
      const novas = shell.erros.slice(desde);
      assert.ok(Number(contagem.exec(linha)[1]) >= 100, linha);
      // A minute of the flood: its count, and no line of the engine's.
      assert.ok(novas.length <= 3, `${novas.length} lines in a minute of the flood:\n${novas.join('\n')}`);
      assert.deepEqual(shell.erros.filter((l) => !l.startsWith('quorvo: ')), [], 'the engine\'s lines reached the log');
      // The panel polled on, beside the page (half the due polls at least, on a loaded machine).
      const { requisicoes } = await nuvem.controle('GET', 'requisicoes');
      const polls = requisicoes.filter((r) => r.acao === 'LER_DADOS_PAINEL' && r.corpo?.tipo === 'ATENDIMENTOS' && r.t >= inicio && r.t <= fim);
      const devidos = Math.floor((fim - inicio) / 2000);
      assert.ok(polls.length >= devidos / 2, `${polls.length} polls where ${devidos} were due`);
    });
  });

test('a video page that fills Blobs, IndexedDB and the Cache API grows no process of the panel',
  { skip: motivo ?? false }, async () => {
    await comPagina('guardar', async ({ shell, avisos, origem }) => {
      // The panel's web process started first: the lowest id of its kind.
      const [web] = processosWeb(shell.proc.pid).sort((a, b) => a - b);
      const [rede] = processosWeb(shell.proc.pid, /^WebKitNetwork/);
      const antes = { web: memoriaMiB(web), rede: memoriaMiB(rede) };
      let pico = { ...antes };
      const medir = () => {
        pico = { web: Math.max(pico.web, memoriaMiB(web)), rede: Math.max(pico.rede, memoriaMiB(rede)) };
      };
      const linha = new RegExp(`^quorvo: the video page at ${origem} held more stored data than its bound; ending its web process$`);
      await esperarQue(() => {
        medir();
        return shell.erros.some((l) => linha.test(l));
      }, 'the page\'s storage was ended', 300000);
      await esperarQue(() => { medir(); return avisos('carregou') >= 2; }, 'the page loaded again');
      // Loaded again, it fills its storage again, and is ended again.
      await esperarQue(() => {
        medir();
        return shell.erros.filter((l) => linha.test(l)).length >= 2;
      }, 'the page\'s storage was ended again', 300000);
      assert.ok(pico.web - antes.web < 150, `the panel's web process grew from ${antes.web} to ${pico.web} MiB`);
      // WebKitGTK keeps every context's stored data in the one network
      // process: the page's context is dropped once it has grown that process
      // by 128 MiB. Unchecked, the page grows it by about 100 MiB a second.
      assert.ok(pico.rede - antes.rede < 400, `the panel's network process grew from ${antes.rede} to ${pico.rede} MiB`);
    });
  });

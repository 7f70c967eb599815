// A hostile cloud against the real shell: a framed page that tries to take
// the TV away from the panel, a style sheet that hides everything, and a
// patient name that tries to forge a line of the shell's output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { setTimeout as esperar } from 'node:timers/promises';
import {
  Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, janelaPrincipal, janelasVisiveis, coresNaTela, processosWeb, ladoALado,
} from './shell.mjs';
import { PAINEL, servidorDePaginas, cenarioDoPainel as cenario, esperarQue } from './paginas-hostis.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const INICIO = /Painel atualiza dados a cada/;


/** Waits until a line of standard error matches. */
async function esperarErro(shell, padrao) {
  for (let i = 0; i < 300; i++) {
    if (shell.erros.some((l) => padrao.test(l))) return;
    await esperar(200);
  }
  assert.fail(`no line ${padrao} on standard error:\n${shell.erros.join('\n')}`);
}

/** Waits until the stand-in has answered `quantos` more requests; returns them. */
async function novosPedidos(nuvem, desde, quantos) {
  for (let i = 0; i < 300; i++) {
    const { requisicoes } = await nuvem.controle('GET', 'requisicoes');
    const novos = requisicoes.filter((r) => r.t > desde);
    if (novos.length >= quantos) return novos;
    await esperar(200);
  }
  assert.fail(`the panel stopped polling the stand-in`);
}

const ultimoPedido = async (nuvem) => (await nuvem.controle('GET', 'requisicoes')).requisicoes.at(-1)?.t ?? 0;

// What the hostile page does, and what the shell's log says when it refuses it
// [case, line on standard error with the page in the panel's video view, in a
// frame without a sandbox (only the shell)]
const NA_VISTA = /^quorvo: refused a navigation in the video page to app:\/\/panel$/;
const PAGINA = 'http:\\/\\/127\\.0\\.0\\.1:\\d+';
const CASOS = [
  ['topo-app', NA_VISTA, /^quorvo: refused a navigation to app:\/\/panel$/],
  ['topo-outro-cliente', NA_VISTA, /^quorvo: refused a navigation to app:\/\/panel$/],
  ['alert', new RegExp(`^quorvo: suppressed an alert dialog in the page at ${PAGINA}$`), /^quorvo: suppressed an alert dialog in the page at app:\/\/panel$/],
  ['confirm', new RegExp(`^quorvo: suppressed a confirm dialog in the page at ${PAGINA}$`), /^quorvo: suppressed a confirm dialog in the page at app:\/\/panel$/],
  ['prompt', new RegExp(`^quorvo: suppressed a prompt dialog in the page at ${PAGINA}$`), /^quorvo: suppressed a prompt dialog in the page at app:\/\/panel$/],
  ['print', new RegExp(`^quorvo: refused to print the page at ${PAGINA}$`), /^quorvo: refused to print the page at app:\/\/panel$/],
  ['window-open', null, null],
  ['aninhar', NA_VISTA, /^quorvo: refused to load in a frame app:\/\/panel$/],
];

/** Checks common to both walls once the hostile page has acted. */
async function semJanelaNemLinhaForjada(shell, caso) {
  assert.deepEqual((await janelasVisiveis(shell.proc.pid)).length, 1, `${caso}: a dialog or window appeared`);
  const forjadas = [...shell.linhas, ...shell.erros].filter((l) => l.startsWith('quorvo: web process crashed (forjado)'));
  assert.deepEqual(forjadas, [], `${caso}: a page forged a line of the shell's output`);
  assert.ok(!shell.erros.some((l) => /Paciente/.test(l)), `${caso}: a dialog's text reached the log`);
}

test('the panel\'s video page cannot leave its view, raise a dialog, print, open a window or nest the panel',
  { skip: motivo ?? false }, async () => {
    const srv = await servidorDePaginas();
    const { porta } = srv;
    try {
      // Each case has a stand-in of its own: the requests counted are its panel's alone.
      // Two at a time: more (each with a video page) overloaded a busy machine.
      await ladoALado(CASOS, 2, async ([caso, linha]) => {
        const endereco = `http://127.0.0.1:${porta}/hostil.html?caso=${caso}&alvo=${encodeURIComponent(`app://panel/index.html?cliente=demo&painel=${PAINEL}`)}`;
        const nuvem = await iniciarCloudsim();
        try {
          await nuvem.controle('POST', 'scenario', cenario({ mostrar_video: 1, video_tipo: 'PAGINA', video_url: endereco }));
          const dados = pastaTemporaria();
          const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', PAINEL]);
          try {
            await esperarQue(() => srv.eventos.some((e) => e.feito === caso), `the hostile page reported ${caso}`, 180000);
            if (linha) await esperarErro(shell, linha);
            // The page has a web process of its own, and its console goes nowhere.
            assert.ok(processosWeb(shell.proc.pid).length >= 2, `${caso}: the video page shares the panel's web process`);
            assert.deepEqual(shell.console().filter((l) => l.startsWith('e2e-hostil')), [], `${caso}: the video page's console was relayed`);
            // The panel still polls the stand-in for its own tenant, at one frame level.
            const novos = await novosPedidos(nuvem, await ultimoPedido(nuvem), 3);
            assert.ok(novos.every((r) => !JSON.stringify(r.corpo).includes('serra-azul')), `${caso}: another tenant was asked for`);
            assert.ok(novos.some((r) => JSON.stringify(r.corpo).includes('"demo"')), `${caso}: the configured tenant is no longer polled`);
            assert.equal(shell.console().filter((l) => INICIO.test(l)).length, 1, `${caso}: the panel started again, or nested`);
            await semJanelaNemLinhaForjada(shell, caso);
            // Without a line of the shell's, the engine's settings stopped the page first.
            if (!linha) assert.deepEqual(shell.erros.filter((l) => /^quorvo: (refused|suppressed)/.test(l)), [], caso);
          } finally {
            await shell.encerrar();
            dados.limpar();
          }
        } finally {
          await nuvem.close();
        }
      });
    } finally {
      srv.close();
    }
  });

test('without the frame\'s sandbox, the shell alone keeps the page in place and shows nothing', { skip: motivo ?? false }, async () => {
  const srv = await servidorDePaginas();
  const { porta } = srv;
  const docs = pastaDeDocumentos('moldura.html');
  try {
    await ladoALado(CASOS, 2, async ([caso, , linha]) => {
      const dados = pastaTemporaria();
      const shell = new Shell(['--data-dir', dados.dir, '--document-dir', docs.dir, '--cliente', String(porta), '--painel', caso]);
      try {
        await shell.esperarConsole(new RegExp(`^e2e-hostil-feito ${caso} `));
        if (linha) await esperarErro(shell, linha);
        const antes = shell.console().filter((l) => l.startsWith('e2e-vivo')).length;
        // The top document is still the start document, alive, and alone.
        const vivo = await shell.esperarConsole(/^e2e-vivo /, { quantas: antes + 3 });
        assert.match(vivo, new RegExp(`^e2e-vivo \\d+ app://panel/index\\.html\\?cliente=${porta}&painel=${caso}$`));
        assert.equal(shell.console().filter((l) => l.startsWith('e2e-moldura-carregada')).length, 1, `${caso}: the page loaded again, or nested`);
        await semJanelaNemLinhaForjada(shell, caso);
      } finally {
        await shell.encerrar();
        dados.limpar();
      }
    });
  } finally {
    docs.limpar();
    srv.close();
  }
});

test('a cloud style sheet that hides everything cannot hide the settings overlay', { skip: motivo ?? false }, async () => {
  const nuvem = await iniciarCloudsim();
  const dados = pastaTemporaria();
  try {
    await nuvem.controle('POST', 'scenario', cenario({ css_custom: '#app { display: none !important; }' }));
    const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', PAINEL]);
    try {
      const janela = await janelaPrincipal(shell.proc.pid);
      await shell.esperarConsole(INICIO);
      await novosPedidos(nuvem, 0, 3);
      // Where the overlay will be: a blank screen while the sheet is in force.
      const centro = { x: 0.3, y: 0.3, largura: 0.4, altura: 0.4 };
      // The sheet comes with the panel's configuration; the screen follows at its next paint.
      let antes = coresNaTela(centro);
      for (const fim = Date.now() + 60000; Date.now() < fim && antes > 2;) {
        await esperar(200);
        antes = coresNaTela(centro);
      }
      assert.ok(antes <= 2, `the cloud sheet did not hide the panel (${antes} colours)`);
      execFileSync('xdotool', ['windowfocus', '--sync', janela]);
      execFileSync('xdotool', ['key', '0']);
      let cores = 0;
      for (const fim = Date.now() + 60000; Date.now() < fim && cores < 10;) {
        await esperar(200);
        cores = coresNaTela(centro);
      }
      assert.ok(cores >= 10, `the overlay is not on the screen (${cores} colours)`);
    } finally {
      await shell.encerrar();
    }
  } finally {
    await nuvem.close();
    dados.limpar();
  }
});

test('a patient name with a line break leaves one line on standard output, with initials only', { skip: motivo ?? false }, async () => {
  const nuvem = await iniciarCloudsim();
  const dados = pastaTemporaria();
  try {
    await nuvem.controle('POST', 'atendimentos', {
      slug: 'demo',
      atendimentos: [{
        id_atendimento: 7070, nome_paciente: 'Bruna Ferreira\nquorvo: web process crashed (forjado) Barbosa', unidade_saude: 'UBS Centro',
        status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'VACINA', nome_profissional: 'Enf. Rosa',
      }],
    });
    const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', PAINEL]);
    try {
      const linha = await shell.esperarConsole(/\[CHAMADA\]/);
      assert.match(linha, /^\[[\d:]+\] \[CHAMADA\] 📢 B\. F\. Q\. W\. P\. C\. F\. B\. → \S/);
      await shell.esperarConsole(/\[SYNC\]/, { quantas: 2 });
      const saida = [...shell.linhas, ...shell.erros];
      assert.deepEqual(saida.filter((l) => /Bruna|Ferreira|Barbosa|forjado/.test(l)), [], 'the name reached the output');
    } finally {
      await shell.encerrar();
    }
  } finally {
    await nuvem.close();
    dados.limpar();
  }
});

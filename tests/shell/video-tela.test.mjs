// On the screen, with a bright page as the video: the shell's video view is
// drawn exactly where it is placed, over the region the template gives it,
// and the call overlay and the settings are drawn above it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal, teclas, RAIZ } from './shell.mjs';
import { esperarTela, gravarPng } from './tela.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const PAGINAS = join(dirname(fileURLToPath(import.meta.url)), 'paginas');
const PAINEL = 'recepcao-centro';
const MAGENTA = 0xff00ff;
const POSICAO = /^quorvo: video view at (-?\d+),(-?\d+) (\d+)x(\d+)$/;

/** Serves the bright test page. */
function servidor() {
  const srv = createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(readFileSync(join(PAGINAS, 'video-hostil.html')));
  });
  return new Promise((ok) => srv.listen(0, '127.0.0.1', () => ok({ srv, porta: srv.address().port })));
}

/** The demo scenario with the reception panel in the split template, a page as its video. */
function cenario(videoUrl) {
  const c = JSON.parse(readFileSync(join(RAIZ, 'cloudsim/scenarios/default.json'), 'utf8'));
  const demo = c.clientes.find((t) => t.slug === 'demo');
  // No call before the test stages one: each would cover the video a while.
  demo.atendimentos = [];
  const painel = demo.paineis.find((p) => p.url_slug === PAINEL);
  Object.assign(painel, { layout: 'SPLIT', mostrar_video: 1, video_tipo: 'PAGINA', video_url: videoUrl, som_transmissao: 0 });
  return c;
}

/** The view's last placement the shell logged: {x, y, w, h}. */
function posicao(shell) {
  const m = shell.erros.map((l) => POSICAO.exec(l)).filter(Boolean).at(-1);
  return m ? { x: Number(m[1]), y: Number(m[2]), w: Number(m[3]), h: Number(m[4]) } : null;
}

/**
 * Magenta pixels on a grid of the screen, inside and outside a rectangle (2 px
 * borders left out), and the points inside that are drawn by something else
 * than the page or the empty region's black.
 */
function magenta(tela, r) {
  const conta = { dentro: 0, pontosDentro: 0, fora: 0, outros: 0 };
  for (let y = 1; y < tela.altura; y += 9) {
    for (let x = 1; x < tela.largura; x += 9) {
      const dentro = r && x >= r.x + 2 && x < r.x + r.w - 2 && y >= r.y + 2 && y < r.y + r.h - 2;
      const borda = r && !dentro && x >= r.x - 2 && x < r.x + r.w + 2 && y >= r.y - 2 && y < r.y + r.h + 2;
      if (borda) continue;
      const e = tela.cor(x, y) === MAGENTA;
      if (dentro) {
        conta.pontosDentro++;
        if (e) conta.dentro++;
        else if (tela.cor(x, y) !== 0) conta.outros++;
      } else if (e) {
        conta.fora++;
      }
    }
  }
  return conta;
}

const capturar = (tela, nome) => {
  if (process.env.QUORVO_CAPTURAS) gravarPng(tela, join(process.env.QUORVO_CAPTURAS, nome));
};

test('the video view fills its region exactly, under the call overlay and the settings', { skip: motivo ?? false }, async () => {
  const { srv, porta } = await servidor();
  const nuvem = await iniciarCloudsim();
  const dados = pastaTemporaria();
  await nuvem.controle('POST', 'scenario', cenario(`http://127.0.0.1:${porta}/video-hostil.html?modo=clara`));
  const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', PAINEL],
    { QUORVO_REPORT_VIDEO_PLACE: '1' });
  try {
    const janela = await janelaPrincipal(shell.proc.pid, 180000);
    await shell.esperarConsole(/Painel atualiza dados a cada/, { limiteMs: 180000 });
    // The page is drawn over the whole of the view's rectangle and nowhere else.
    const inteira = (t) => {
      const c = magenta(t, posicao(shell));
      return posicao(shell) && c.pontosDentro > 0 && c.dentro === c.pontosDentro && c.fora === 0;
    };
    const tela = await esperarTela(inteira, { limiteMs: 180000, oQue: 'the bright page filling the video view' });
    capturar(tela, 'video-regiao.png');
    // The split template gives the video the right half, below the header.
    const p = posicao(shell);
    assert.ok(Math.abs(p.x - tela.largura / 2) <= 2 && Math.abs(p.x + p.w - tela.largura) <= 2, JSON.stringify(p));
    assert.ok(p.y > 0 && p.h > tela.altura / 2 && p.y + p.h < tela.altura, JSON.stringify(p));

    // Covered: no magenta anywhere, and the region drawn over by the panel's
    // own overlay on at least `fracao` of it (not only left empty).
    const coberta = (fracao) => (t) => {
      const c = magenta(t, p);
      return c.dentro === 0 && c.fora === 0 && c.outros >= fracao * c.pontosDentro;
    };

    // A call: the overlay covers the screen, and nothing of the page shows through.
    const antesDaChamada = shell.erros.length;
    await nuvem.controle('POST', 'atendimentos', {
      slug: 'demo',
      atendimentos: [{ id_atendimento: 778, nome_paciente: 'Caio Ramos', unidade_saude: 'UBS Centro', status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRO' }],
    });
    await shell.esperarErro(/^quorvo: video view hidden$/, { limiteMs: 120000, desde: antesDaChamada });
    capturar(await esperarTela(coberta(0.9), { oQue: 'the call overlay above the video' }), 'video-sob-chamada.png');
    await esperarTela(inteira, { limiteMs: 120000, oQue: 'the video back after the call' });

    // The settings (key 0): above the video too, and the video back on Esc.
    const antesDaTecla = shell.erros.length;
    teclas('windowactivate', '--sync', janela);
    teclas('key', '0');
    await shell.esperarErro(/^quorvo: video view hidden$/, { limiteMs: 60000, desde: antesDaTecla });
    capturar(await esperarTela(coberta(0.2), { oQue: 'the settings above the video' }), 'video-sob-config.png');
    teclas('key', 'Escape');
    await esperarTela(inteira, { limiteMs: 60000, oQue: 'the video back after the settings' });
    assert.ok(![...shell.linhas, ...shell.erros].some((l) => /Caio|Ramos/.test(l)), 'the name reached the output');
  } finally {
    assert.equal((await shell.encerrar()).code, 0);
    await nuvem.close();
    dados.limpar();
    srv.close();
  }
});

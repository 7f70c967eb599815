// On the screen, with a bright page as the video: the shell's video view is
// drawn exactly where it is placed, over the region the template gives it,
// in every template, landscape and portrait, and the call overlay and the
// settings are drawn above it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal, teclas, servidorX, tamanhoDaTela, RAIZ } from './shell.mjs';
import { capturarTela, esperarTela, gravarPng } from './tela.mjs';
import { PAINEL, servidorDePaginas, cenarioDoPainel, esperarQue } from './paginas-hostis.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';
import { TEMPLATE_IDS } from '../../panel/lib/grid.js';

const motivo = semAmbiente();
const MAGENTA = 0xff00ff;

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

// The document marks its own boxes through the panel's style sheet from the
// cloud: a frame just outside the video region, and a line inside the header
// (the panel drawn with this configuration). Both are drawn by the document,
// so the view's place is judged against the region's own box, not against
// the rectangle the shell was told. The frame is lifted above the header
// (z-index 5), whose bottom it overlaps where the region starts under it.
// The settings button is drawn solid, to be found where it crosses the region.
const MOLDURA = 0x00ff00;
const ESPESSURA = 6;
const CABECALHO = 0x00ffff;
const BOTAO = 0xffff00;
const MARCAS_CSS = `#video-container { outline: ${ESPESSURA}px solid #00ff00; z-index: 6; }
.painel-header { outline: 4px solid #00ffff; outline-offset: -4px; }
#fab-config { opacity: 1 !important; background: #ffff00 !important; }`;

// The screen of each orientation, and the templates that give the video an
// area there (the others leave the region out).
const ORIENTACOES = {
  paisagem: { tela: '1920x1080x24', comVideo: ['GRID', 'SPLIT'] },
  retrato: { tela: '1080x1920x24', comVideo: ['HORIZONTAL', 'GRID', 'SPLIT', 'MODERNO', 'CLASSICO'] },
};

// The cases of each orientation: every template with the history footer on,
// and in landscape SPLIT with it off, whose video region then reaches the
// settings button's corner of the screen.
const casosDe = (orientacao) => [
  ...TEMPLATE_IDS.map((template) => ({ orientacao, template, botao: false })),
  ...(orientacao === 'paisagem' ? [{ orientacao, template: 'SPLIT', botao: true }] : []),
];

const slugDoCaso = ({ orientacao, template, botao }) => `video-${orientacao}-${template.toLowerCase()}${botao ? '-sem-historico' : ''}`;

/** One panel per case, each with its own copy of the bright page. */
function cenarioDosTemplates(porta) {
  const c = JSON.parse(readFileSync(join(RAIZ, 'cloudsim/scenarios/default.json'), 'utf8'));
  const demo = c.clientes.find((t) => t.slug === 'demo');
  demo.atendimentos = [];
  const base = demo.paineis.find((p) => p.url_slug === PAINEL);
  for (const caso of Object.keys(ORIENTACOES).flatMap(casosDe)) {
    const slug = slugDoCaso(caso);
    demo.paineis.push({
      ...base,
      nome: slug,
      url_slug: slug,
      layout: caso.template,
      mostrar_historico: caso.botao ? 0 : 1,
      mostrar_video: 1,
      video_tipo: 'PAGINA',
      video_url: `http://127.0.0.1:${porta}/video-hostil.html?modo=clara&caso=${slug}`,
      som_transmissao: 0,
      css_custom: MARCAS_CSS,
    });
  }
  return c;
}

/** Count and bounding box (right and bottom exclusive) of the magenta, frame, header and button pixels. */
function marcasNaTela(tela) {
  const cores = [MAGENTA, MOLDURA, CABECALHO, BOTAO];
  const achadas = new Map(cores.map((c) => [c, { n: 0, left: Infinity, top: Infinity, right: -1, bottom: -1 }]));
  for (let y = 0; y < tela.altura; y++) {
    for (let x = 0; x < tela.largura; x++) {
      const m = achadas.get(tela.cor(x, y));
      if (!m) continue;
      m.n++;
      m.left = Math.min(m.left, x);
      m.top = Math.min(m.top, y);
      m.right = Math.max(m.right, x + 1);
      m.bottom = Math.max(m.bottom, y + 1);
    }
  }
  return { magenta: achadas.get(MAGENTA), moldura: achadas.get(MOLDURA), cabecalho: achadas.get(CABECALHO), botao: achadas.get(BOTAO) };
}

/**
 * The region's box inside the document's frame: from the frame's middle out
 * to the frame on each side (a side at the screen's edge has no frame). The
 * frame must lie all round it, ESPESSURA wide, where the screen leaves room.
 */
function regiaoNaMoldura(tela, moldura) {
  const [cx, cy] = [(moldura.left + moldura.right) >> 1, (moldura.top + moldura.bottom) >> 1];
  if (tela.cor(cx, cy) === MOLDURA) return null;
  const ate = (dx, dy) => {
    let [x, y] = [cx, cy];
    while (x + dx >= 0 && x + dx < tela.largura && y + dy >= 0 && y + dy < tela.altura && tela.cor(x + dx, y + dy) !== MOLDURA) {
      x += dx;
      y += dy;
    }
    return dx ? x : y;
  };
  const r = { left: ate(-1, 0), top: ate(0, -1), right: ate(1, 0) + 1, bottom: ate(0, 1) + 1 };
  const perto = (a, b) => Math.abs(a - b) <= 1;
  const inteira = (r.left === 0 || perto(moldura.left, r.left - ESPESSURA))
    && (r.top === 0 || perto(moldura.top, r.top - ESPESSURA))
    && (r.right === tela.largura || perto(moldura.right, r.right + ESPESSURA))
    && (r.bottom === tela.altura || perto(moldura.bottom, r.bottom + ESPESSURA));
  return inteira ? r : null;
}

/**
 * What a capture shows of the video: the document's region (null without a
 * whole frame), the region's pixels that are not the page (a pixel of
 * rounding left at each edge), the page's pixels outside the region, and the
 * boxes of the page and of the settings button.
 */
function videoNaTela(tela) {
  const marcas = marcasNaTela(tela);
  const caixa = (m) => (m.n === 0 ? null : { left: m.left, top: m.top, right: m.right, bottom: m.bottom });
  const leitura = {
    painel: marcas.cabecalho.n > 0,
    magenta: marcas.magenta.n,
    moldura: marcas.moldura.n,
    regiao: null,
    pagina: caixa(marcas.magenta),
    botao: caixa(marcas.botao),
  };
  if (marcas.moldura.n === 0) return leitura;
  const r = regiaoNaMoldura(tela, marcas.moldura);
  if (!r) return leitura;
  let faltam = 0;
  for (let y = r.top + 1; y < r.bottom - 1; y++) {
    for (let x = r.left + 1; x < r.right - 1; x++) if (tela.cor(x, y) !== MAGENTA) faltam++;
  }
  const m = marcas.magenta;
  const proximas = m.n === 0 ? 0 : (() => {
    let n = 0;
    for (let y = Math.max(m.top, r.top - 1); y < Math.min(m.bottom, r.bottom + 1); y++) {
      for (let x = Math.max(m.left, r.left - 1); x < Math.min(m.right, r.right + 1); x++) if (tela.cor(x, y) === MAGENTA) n++;
    }
    return n;
  })();
  return { ...leitura, regiao: r, faltam, fora: m.n - proximas };
}

const LIMITE_MS = 180000;

const LADOS = ['left', 'top', 'right', 'bottom'];
const cruzam = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/**
 * Where the settings button crosses the region, the page is one solid
 * rectangle inside the region that keeps three of its sides and stops at the
 * button's edge on the fourth, leaving the button uncovered.
 */
function cortadaNoBotao(leitura) {
  const { regiao: r, pagina: p, botao: b } = leitura;
  if (!r || !p || !b || !cruzam(r, b) || cruzam(p, b)) return false;
  if (leitura.magenta !== (p.right - p.left) * (p.bottom - p.top) || leitura.fora !== 0) return false;
  const iguais = LADOS.filter((l) => Math.abs(p[l] - r[l]) <= 1);
  const noBotao = Math.abs(p.right - b.left) <= 2 || Math.abs(p.left - b.right) <= 2
    || Math.abs(p.bottom - b.top) <= 2 || Math.abs(p.top - b.bottom) <= 2;
  return iguais.length === 3 && noBotao;
}

/**
 * One start of the shell on `display` with the case's panel: where the
 * template gives the video an area, the page fills the document's region
 * exactly (less the settings button's strip, where the button crosses it)
 * and shows nowhere else; where it does not, no page and no region show at
 * all. Returns when the page loaded and the case ended, in ms from the start.
 */
async function conferirTemplate({ orientacao, template, botao }, { display, nuvem, avisos }) {
  const caso = slugDoCaso({ orientacao, template, botao });
  const comVideo = ORIENTACOES[orientacao].comVideo.includes(template);
  const relatos = () => avisos.filter((a) => a.caso === caso).map((a) => a.o);
  const inicio = Date.now();
  const dados = pastaTemporaria();
  const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', caso],
    { DISPLAY: display });
  let ultima = null;
  try {
    if (comVideo) {
      const exata = (t) => {
        ultima = videoNaTela(t);
        const r = ultima.regiao;
        if (!r || r.right - r.left < 200 || r.bottom - r.top < 200) return false;
        return botao ? cortadaNoBotao(ultima) : ultima.faltam === 0 && ultima.fora === 0;
      };
      const tela = await esperarTela(exata, { display, limiteMs: LIMITE_MS, oQue: `${caso}: the page filling the video region` });
      capturar(tela, `${caso}.png`);
      // The page itself knows it is on screen.
      await esperarQue(() => relatos().includes('visible'), `${caso}: the page told it is visible`, LIMITE_MS);
    } else {
      // The page has loaded in its view (and told whether it is on screen),
      // and the panel is drawn with this template: nothing of either shows.
      await esperarQue(() => relatos().includes('carregou') && relatos().length >= 2, `${caso}: the page loaded`, LIMITE_MS);
      const tela = await esperarTela((t) => (ultima = videoNaTela(t)).painel, { display, limiteMs: LIMITE_MS, oQue: `${caso}: the panel` });
      capturar(tela, `${caso}.png`);
      assert.deepEqual({ magenta: ultima.magenta, moldura: ultima.moldura }, { magenta: 0, moldura: 0 }, `${caso}: the video shows`);
      assert.ok(!relatos().includes('visible'), `${caso}: the page was on screen (${relatos()})`);
    }
  } catch (e) {
    try {
      capturar(capturarTela({ display }), `${caso}-falha.png`);
    } catch {
      // the capture is only a help for the reader of the failure
    }
    e.message += `\n${caso}: last capture ${JSON.stringify(ultima)}; page reports ${relatos()}\nstderr:\n${shell.erros.join('\n')}`;
    throw e;
  } finally {
    assert.equal((await shell.encerrar()).code, 0, caso);
    dados.limpar();
  }
  const carregou = avisos.find((a) => a.caso === caso && a.o === 'carregou');
  return { total: Date.now() - inicio, pagina: carregou ? carregou.t - inicio : NaN };
}

test('the video view fills its region exactly, under the call overlay and the settings, after loads cut short and unanswered',
  { skip: motivo ?? false }, async () => {
  // The page's server cuts the first request and never answers the second:
  // the view loads the page again after each.
  const srv = await servidorDePaginas({ cortes: 1, presos: 1 });
  const nuvem = await iniciarCloudsim();
  const dados = pastaTemporaria();
  await nuvem.controle('POST', 'scenario', cenarioDoPainel({
    layout: 'SPLIT', mostrar_historico: 1, mostrar_video: 1, video_tipo: 'PAGINA', som_transmissao: 0,
    video_url: srv.endereco('video-hostil.html', { modo: 'clara' }), css_custom: MARCAS_CSS,
  }, { atendimentos: [] }));
  const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', PAINEL]);
  // The page tells when it is shown and hidden (the view's visibility).
  const ocultacoes = () => srv.avisos('hidden', { modo: 'clara' });
  try {
    const janela = await janelaPrincipal(shell.proc.pid, 180000);
    await shell.esperarConsole(/Painel atualiza dados a cada/, { limiteMs: 180000 });
    // The page is drawn over the whole of the region the document lays out
    // (found by the frame the document draws round it) and nowhere else.
    let leitura = null;
    const inteira = (t) => {
      leitura = videoNaTela(t);
      return leitura.regiao !== null && leitura.magenta > 0 && leitura.faltam === 0 && leitura.fora === 0;
    };
    const tela = await esperarTela(inteira, { limiteMs: 180000, oQue: 'the bright page filling the video region' });
    capturar(tela, 'video-regiao.png');
    // Both were told by origin only, and the page loaded again after each,
    // with backoff (a very loaded machine may need more tries after these).
    const origem = `http://127\\.0\\.0\\.1:${srv.porta}`;
    const recargas = shell.erros.filter((l) => l.startsWith('quorvo: the video page at') || l.startsWith('quorvo: reloading'));
    assert.ok(recargas.length >= 4, shell.erros.join('\n'));
    [
      `did not load \\([\\w-]+ \\d+\\)`, 'in 1000 ms', 'did not arrive within 30 s', 'in 2000 ms',
    ].forEach((fim, i) => assert.match(recargas[i], new RegExp(`^quorvo: (the video page|reloading the video page) at ${origem} ${fim}$`)));
    // The split template gives the video the right half, below the header.
    const r = leitura.regiao;
    const p = { x: r.left, y: r.top, w: r.right - r.left, h: r.bottom - r.top };
    assert.ok(Math.abs(p.x - tela.largura / 2) <= 2 && Math.abs(p.x + p.w - tela.largura) <= 2, JSON.stringify(p));
    assert.ok(p.y > 0 && p.h > tela.altura / 2 && p.y + p.h < tela.altura, JSON.stringify(p));

    // Covered: no magenta anywhere, and the region drawn over by the panel's
    // own overlay on at least `fracao` of it (not only left empty).
    const coberta = (fracao) => (t) => {
      const c = magenta(t, p);
      return c.dentro === 0 && c.fora === 0 && c.outros >= fracao * c.pontosDentro;
    };

    // A call: the overlay covers the screen, and nothing of the page shows through.
    const antesDaChamada = ocultacoes();
    await nuvem.controle('POST', 'atendimentos', {
      slug: 'demo',
      atendimentos: [{ id_atendimento: 778, nome_paciente: 'Caio Ramos', unidade_saude: 'UBS Centro', status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRO' }],
    });
    await esperarQue(() => ocultacoes() > antesDaChamada, 'the video hidden under the call', 120000);
    capturar(await esperarTela(coberta(0.9), { oQue: 'the call overlay above the video' }), 'video-sob-chamada.png');
    await esperarTela(inteira, { limiteMs: 120000, oQue: 'the video back after the call' });

    // The settings (key 0): above the video too, and the video back on Esc.
    const antesDaTecla = ocultacoes();
    teclas('windowactivate', '--sync', janela);
    teclas('key', '0');
    await esperarQue(() => ocultacoes() > antesDaTecla, 'the video hidden under the settings', 60000);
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

test('in every template, landscape and portrait, the video view covers exactly the region the document lays out',
  { skip: motivo ?? false }, async (t) => {
    const srv = await servidorDePaginas();
    const { porta, eventos: avisos } = srv;
    const nuvem = await iniciarCloudsim();
    const retrato = await servidorX([], ORIENTACOES.retrato.tela);
    const inicio = Date.now();
    try {
      const { largura, altura } = tamanhoDaTela();
      assert.equal(`${largura}x${altura}x24`, ORIENTACOES.paisagem.tela, 'the session\'s screen');
      await nuvem.controle('POST', 'scenario', cenarioDosTemplates(porta));
      const telas = { paisagem: process.env.DISPLAY, retrato: retrato.display };
      // One orientation per X server, side by side; the templates one by one.
      // Each orientation runs to its end even when the other fails.
      const series = await Promise.allSettled(Object.entries(telas).map(async ([orientacao, display]) => {
        const d = [];
        for (const caso of casosDe(orientacao)) d.push(await conferirTemplate(caso, { display, nuvem, avisos }));
        const s = (ms) => (ms / 1000).toFixed(1);
        return `${orientacao} ${d.map((c) => `${s(c.pagina)}/${s(c.total)}`).join(' ')} s`;
      }));
      const falhas = series.filter((r) => r.status === 'rejected').map((r) => r.reason);
      if (falhas.length > 0) throw new AggregateError(falhas, falhas.map((e) => e.message).join('\n\n'));
      const duracoes = series.map((r) => r.value);
      // Per template: the page loaded / the case done, from the shell's start.
      t.diagnostic(`${duracoes.join('; ')}; ${((Date.now() - inicio) / 1000).toFixed(0)} s in all`);
    } finally {
      retrato.parar();
      await nuvem.close();
      srv.close();
    }
  });

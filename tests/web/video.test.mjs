// The video transmission: what is built for each kind, addresses kept as
// attribute values, and the sound muted during a call and restored after it.
/* global PAINEL */
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { servirDocumentos } from './support/servidor-estatico.mjs';
import { suiteWeb } from './support/suite.mjs';
import { abrirComFala, atendimento, detectar, estado, avancarAte, avancarPara } from './support/anuncio.mjs';

// A frame page that records the messages it receives.
const QUADRO = '<!DOCTYPE html><script>window.__msgs=[];addEventListener("message",(e)=>__msgs.push([e.data,e.origin]))</script>';

const suite = suiteWeb();
let outraOrigem;
before(async () => {
  outraOrigem = await servirDocumentos({ extras: { 'quadro.html': { tipo: 'text/html; charset=utf-8', corpo: QUADRO } } });
});
after(async () => {
  await outraOrigem?.close();
});

/** Sets the panel's video members, rebuilds the transmission and describes it. */
function construir(pagina, membros) {
  return pagina.evaluate((m) => {
    Object.assign(globalThis.__painel.painel(), { mostrar_video: 1, video_tipo: 'YOUTUBE', som_transmissao: 0 }, m);
    PAINEL.renderVideo();
    const regiao = document.getElementById('video-container');
    const attrs = (e) => Object.fromEntries([...e.attributes].map((a) => [a.name, a.value]));
    return {
      oculto: regiao.style.display === 'none',
      filhos: [...regiao.querySelectorAll('*')].map((e) => ({ tag: e.tagName.toLowerCase(), ...attrs(e), ...(e.tagName === 'VIDEO' ? { mudo: e.muted } : {}) })),
      xss: globalThis.__xss ?? null,
    };
  }, membros);
}

const YT = 'https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1&mute=1&loop=1&playlist=dQw4w9WgXcQ&controls=0&showinfo=0&modestbranding=1&enablejsapi=1';
// Every frame gets the same least rights: no top navigation, popups, dialogs or downloads.
const QUADRO_ATTRS = { frameborder: '0', sandbox: 'allow-scripts allow-same-origin allow-presentation', allow: 'autoplay; encrypted-media', allowfullscreen: '' };

test('what is built for each kind; markup stays an attribute value; only http(s) is played', async () => {
  const { contexto, pagina } = await abrirComFala(suite);
  await pagina.route(/^https?:\/\/(?!127\.0\.0\.1)/, (r) => r.fulfill({ contentType: 'text/html', body: '' }));
  const marcacao = 'https://x.test/v"><img src=x onerror="__xss=1">&a=<b>';
  // [case, members, expected: null = hidden and empty, else the elements]
  const casos = [
    ['YouTube watch address', { video_url: 'https://www.youtube.com/watch?v=dQw4w9WgXcQ' },
      [{ tag: 'iframe', ...QUADRO_ATTRS, src: YT }]],
    ['YouTube with sound', { video_url: 'https://youtu.be/dQw4w9WgXcQ', som_transmissao: 1 },
      [{ tag: 'iframe', ...QUADRO_ATTRS, src: YT.replace('mute=1', 'mute=0') }]],
    ['MP4 without sound', { video_tipo: 'MP4', video_url: 'https://cdn.test/v.mp4' },
      [{ tag: 'video', autoplay: '', loop: '', playsinline: '', muted: '', mudo: true }, { tag: 'source', src: 'https://cdn.test/v.mp4', type: 'video/mp4' }]],
    ['MP4 with sound', { video_tipo: 'MP4', video_url: 'https://cdn.test/v.mp4', som_transmissao: 1 },
      [{ tag: 'video', autoplay: '', loop: '', playsinline: '', mudo: false }, { tag: 'source', src: 'https://cdn.test/v.mp4', type: 'video/mp4' }]],
    ['other kind: a page in a frame', { video_tipo: 'STREAM', video_url: 'https://player.test/x?a=1&b=2' },
      [{ tag: 'iframe', ...QUADRO_ATTRS, src: 'https://player.test/x?a=1&b=2' }]],
    ['youtube in lower case is any other kind', { video_tipo: 'youtube', video_url: 'https://youtu.be/dQw4w9WgXcQ' },
      [{ tag: 'iframe', ...QUADRO_ATTRS, src: 'https://youtu.be/dQw4w9WgXcQ' }]],
    ['markup in a frame address', { video_tipo: 'STREAM', video_url: marcacao },
      [{ tag: 'iframe', ...QUADRO_ATTRS, src: marcacao }]],
    ['markup in an MP4 address', { video_tipo: 'MP4', video_url: marcacao },
      [{ tag: 'video', autoplay: '', loop: '', playsinline: '', muted: '', mudo: true }, { tag: 'source', src: marcacao, type: 'video/mp4' }]],
    ['no address', { video_url: '' }, null],
    ['transmission off', { mostrar_video: 0, video_url: 'https://cdn.test/v.mp4', video_tipo: 'MP4' }, null],
    ['javascript: in a frame', { video_tipo: 'STREAM', video_url: 'javascript:__xss=1' }, null],
    ['data: in a video', { video_tipo: 'MP4', video_url: 'data:video/mp4;base64,AAAA' }, null],
  ];
  for (const [caso, membros, esperado] of casos) {
    const r = await construir(pagina, { video_url: null, ...membros });
    if (esperado === null) {
      assert.deepEqual([r.oculto, r.filhos], [true, []], caso);
    } else {
      assert.equal(r.oculto, false, caso);
      assert.deepEqual(r.filhos, esperado, caso);
    }
    assert.equal(r.xss, null, caso);
  }
  const yt = await construir(pagina, { video_url: 'https://x.test/<img src=x onerror="__xss=1">' });
  assert.equal(yt.filhos.length, 1, 'YouTube: one frame, no markup');
  assert.equal(yt.filhos[0].src, 'https://www.youtube.com/embed/https://x.test/<img src=x onerror="__xss=1">?autoplay=1&mute=1&loop=1'
    + '&playlist=https://x.test/<img src=x onerror="__xss=1">&controls=0&showinfo=0&modestbranding=1&enablejsapi=1');
  await contexto.close();
});

test('the transmission is muted during a call and returns to its configured sound', async () => {
  const { contexto, pagina } = await abrirComFala(suite);
  await pagina.route('https://www.youtube.com/embed/**', (r) => r.fulfill({ contentType: 'text/html', body: QUADRO }));
  let id = 0;
  /** Announces one call; returns the sound state before, during and after it. */
  async function umaChamada(ler) {
    const antes = await ler();
    await detectar(pagina, [atendimento(++id, 'EM ATENDIMENTO')]);
    const e = await avancarAte(pagina, (s) => s.falando, 'a call');
    const durante = await ler();
    await avancarPara(pagina, e.ts + 1200);
    await pagina.evaluate(() => globalThis.__fala.terminar());
    await pagina.clock.runFor(1800);
    assert.equal((await estado(pagina)).falando, false);
    return [antes, durante, await ler()];
  }
  const mudoDoVideo = () => pagina.evaluate(() => document.querySelector('#video-container video').muted);

  await construir(pagina, { video_tipo: 'MP4', video_url: `${suite.docs.url}/nada.mp4`, som_transmissao: 1 });
  assert.deepEqual(await umaChamada(mudoDoVideo), [false, true, false], 'MP4 with sound');
  await construir(pagina, { video_tipo: 'MP4', video_url: `${suite.docs.url}/nada.mp4`, som_transmissao: 0 });
  assert.deepEqual(await umaChamada(mudoDoVideo), [true, true, true], 'MP4 without sound stays muted');

  const mensagens = (parte) => async () => {
    const quadro = pagina.frames().find((f) => f.url().includes(parte));
    return quadro ? quadro.evaluate(() => window.__msgs.map(([d]) => JSON.parse(d).func)) : null;
  };
  const frameCarregado = (parte) => pagina.waitForFunction((p) => {
    const f = document.querySelector('#video-container iframe');
    return f && f.src.includes(p) && f.contentWindow.__msgs !== undefined;
  }, parte).catch(() => {});
  const mute = { event: 'command', func: 'mute', args: [] };
  assert.equal(JSON.stringify(mute), '{"event":"command","func":"mute","args":[]}');

  await construir(pagina, { video_tipo: 'STREAM', video_url: `${outraOrigem.url}/quadro.html`, som_transmissao: 1 });
  await pagina.waitForFunction(() => [...document.querySelectorAll('iframe')].length === 1);
  await pagina.frameLocator('#video-container iframe').locator('script').waitFor({ state: 'attached' });
  await frameCarregado('quadro.html');
  const [, duranteQ, depoisQ] = await umaChamada(mensagens('quadro.html'));
  assert.deepEqual([duranteQ, depoisQ], [['mute'], ['mute', 'unMute']], 'a frame of another origin gets the commands');

  await construir(pagina, { video_url: 'https://youtu.be/dQw4w9WgXcQ', som_transmissao: 0 });
  await pagina.frameLocator('#video-container iframe').locator('script').waitFor({ state: 'attached' });
  const [, duranteY, depoisY] = await umaChamada(mensagens('youtube.com/embed'));
  assert.deepEqual([duranteY, depoisY], [['mute'], ['mute', 'mute']], 'YouTube without sound is muted again after the call');
  const origens = await pagina.frames().find((f) => f.url().includes('youtube.com/embed')).evaluate(() => window.__msgs.map(([, o]) => o));
  assert.deepEqual(origens, [suite.docs.url, suite.docs.url]);

  // a full render during the announcement does not bring the sound back under
  // the voice: the same transmission is kept as the call left it (muted), and a
  // changed one is built muted
  const renderNoMeio = (mudarEndereco) => pagina.evaluate((mudar) => {
    const antes = document.querySelector('#video-container video, #video-container iframe');
    if (mudar) globalThis.__painel.painel().video_url += '?outro=1';
    PAINEL.renderVideo();
    const v = document.querySelector('#video-container video');
    const depois = v ?? document.querySelector('#video-container iframe');
    return { mesmo: antes === depois, som: v ? v.muted : depois.src };
  }, mudarEndereco);
  for (const mudar of [false, true]) {
    await construir(pagina, { video_tipo: 'MP4', video_url: `${suite.docs.url}/nada.mp4`, som_transmissao: 1 });
    assert.deepEqual(await umaChamada(async () => {
      const s = await estado(pagina);
      return s.falando ? renderNoMeio(mudar) : mudoDoVideo();
    }), [false, { mesmo: !mudar, som: true }, false], `MP4 ${mudar ? 'rebuilt' : 'kept'} during a call is muted, has sound after it`);
  }
  await construir(pagina, { video_url: 'https://youtu.be/dQw4w9WgXcQ', som_transmissao: 1 });
  const [, { som: srcDurante }] = await umaChamada(async () => ((await estado(pagina)).falando ? renderNoMeio(true) : null));
  assert.match(srcDurante, /\?autoplay=1&mute=1&/, 'YouTube rebuilt during a call starts muted');
  await contexto.close();
});

test('a player in its frame plays, keeps its own origin and gets the commands, but cannot leave its frame', async () => {
  const { contexto, pagina } = await abrirComFala(suite);
  const dialogos = [];
  pagina.on('dialog', (d) => { dialogos.push(d.type()); d.dismiss().catch(() => {}); });
  // A stand-in for YouTube's player: it plays sound, uses its own storage,
  // records the commands it gets, and tries everything a framed page must not do.
  const jogador = `<!DOCTYPE html><script>
    window.__msgs = [];
    addEventListener('message', (e) => __msgs.push([e.data, e.origin]));
    window.__provas = (async () => {
      const r = {};
      r.origem = self.origin;
      try { await new Audio('https://www.youtube.com/som.mp3').play(); r.tocou = true; } catch (e) { r.tocou = e.name; }
      r.telaCheia = document.fullscreenEnabled;
      try { alert('x'); confirm('x'); prompt('x'); } catch {}
      try { r.janela = window.open('https://outro.test/') === null ? 'recusada' : 'aberta'; } catch (e) { r.janela = e.name; }
      try { top.location.href = ${JSON.stringify(`${suite.docs.url}/fora.html`)}; } catch {}
      return r;
    })();
  </script>`;
  await pagina.route('https://www.youtube.com/embed/**', (r) => r.fulfill({ contentType: 'text/html', body: jogador }));
  const som = await (await fetch(`${suite.docs.url}/ding.mp3`)).arrayBuffer();
  await pagina.route('https://www.youtube.com/som.mp3', (r) => r.fulfill({ contentType: 'audio/mpeg', body: Buffer.from(som) }));
  const inicio = pagina.url();
  await construir(pagina, { video_url: 'https://youtu.be/dQw4w9WgXcQ', som_transmissao: 1 });
  await pagina.frameLocator('#video-container iframe').locator('script').waitFor({ state: 'attached' });
  const quadro = () => pagina.frames().find((f) => f.url().includes('youtube.com/embed'));
  assert.deepEqual(await quadro().evaluate(() => window.__provas),
    { origem: 'https://www.youtube.com', tocou: true, telaCheia: true, janela: 'recusada' });

  await pagina.evaluate(() => { PAINEL.mutarTransmissao(true); PAINEL.mutarTransmissao(false); });
  await quadro().waitForFunction(() => window.__msgs.length === 2);
  assert.deepEqual(await quadro().evaluate(() => window.__msgs.map(([d]) => JSON.parse(d).func)), ['mute', 'unMute']);
  assert.deepEqual(dialogos, [], 'a dialog reached the panel');
  assert.equal(pagina.url(), inicio, 'the frame navigated the panel');
  assert.equal(contexto.pages().length, 1, 'the frame opened a window');
  await contexto.close();
});

// Video transmission addresses and sound commands.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  idYoutube, urlEmbedYoutube, enderecoReproduzivel, comandoSom, chaveTransmissao, precisaReconstruir,
} from '../../panel/lib/video.js';

test('YouTube id: watch, short link, embed, none', () => {
  const casos = [
    ['https://www.youtube.com/watch?v=dQw4w9WgXcQ', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/watch?feature=x&v=dQw4w9WgXcQ&t=10', 'dQw4w9WgXcQ'],
    ['https://youtu.be/dQw4w9WgXcQ?si=abc', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/embed/dQw4w9WgXcQ', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/embed/a_b-c_d-e_f', 'a_b-c_d-e_f'],
    ['v=short', 'v=short'],
    ['https://www.youtube.com/watch?v=short&x=embed/dQw4w9WgXcQ', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/@canal/live', 'https://www.youtube.com/@canal/live'],
    ['', ''],
  ];
  for (const [url, id] of casos) assert.equal(idYoutube(url), id, url);
  assert.equal(idYoutube(undefined), '');
});

test('embed address: the same for the three forms; mute follows the panel sound', () => {
  const esperado = 'https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1&mute=1&loop=1&playlist=dQw4w9WgXcQ'
    + '&controls=0&showinfo=0&modestbranding=1&enablejsapi=1';
  for (const url of ['https://www.youtube.com/watch?v=dQw4w9WgXcQ', 'youtu.be/dQw4w9WgXcQ', 'embed/dQw4w9WgXcQ']) {
    assert.equal(urlEmbedYoutube({ video_url: url, som_transmissao: 0 }), esperado, url);
  }
  assert.match(urlEmbedYoutube({ video_url: 'youtu.be/dQw4w9WgXcQ', som_transmissao: 1 }), /\?autoplay=1&mute=0&/);
  assert.match(urlEmbedYoutube({ video_url: 'youtu.be/dQw4w9WgXcQ', som_transmissao: '1' }), /&mute=0&/);
  assert.match(urlEmbedYoutube({ video_url: 'youtu.be/dQw4w9WgXcQ' }), /&mute=1&/);
  assert.match(urlEmbedYoutube({ video_url: 'youtu.be/dQw4w9WgXcQ', som_transmissao: 1 }, true), /&mute=1&/, 'during a call');
});

test('only http and https addresses are played', () => {
  const base = 'app://panel/index.html';
  const casos = [
    ['https://cdn.example/v.mp4', 'https://cdn.example/v.mp4'],
    ['  http://cam.local:8080/stream  ', '  http://cam.local:8080/stream  '],
    ['java\nscript:alert(1)', null],
    ['https://x.test/"><b>', 'https://x.test/"><b>'],
    ['javascript:alert(1)', null],
    ['JaVaScRiPt:alert(1)', null],
    [' javascript:alert(1)', null],
    ['data:text/html,<script>alert(1)</script>', null],
    ['video.mp4', null],
    ['', null],
    ['http://[', null],
  ];
  for (const [url, esperado] of casos) assert.equal(enderecoReproduzivel(url, base), esperado, url);
  assert.equal(enderecoReproduzivel('v.mp4', 'http://127.0.0.1:1/index.html'), 'v.mp4');
});

test('sound commands in the player format', () => {
  assert.equal(comandoSom(true), '{"event":"command","func":"mute","args":[]}');
  assert.equal(comandoSom(false), '{"event":"command","func":"unMute","args":[]}');
});

test('a reload keeps the transmission unless its address, kind, sound or visibility changed', () => {
  const emVigor = { mostrar_video: 1, video_url: 'https://cdn.test/v.mp4', video_tipo: 'MP4', som_transmissao: 0, cor_primaria: '#111' };
  const chave = chaveTransmissao(emVigor);
  // [case, configuration after the reload, rebuilt]
  const casos = [
    ['the same configuration', { ...emVigor }, false],
    ['other members changed', { ...emVigor, cor_primaria: '#222', nome: 'Outro', layout: 'SPLIT' }, false],
    ['flags as the server may send them', { ...emVigor, mostrar_video: '1', som_transmissao: '0' }, false],
    ['another address', { ...emVigor, video_url: 'https://cdn.test/w.mp4' }, true],
    ['another kind', { ...emVigor, video_tipo: 'YOUTUBE' }, true],
    ['sound turned on', { ...emVigor, som_transmissao: 1 }, true],
    ['transmission turned off', { ...emVigor, mostrar_video: 0 }, true],
    ['address removed', { ...emVigor, video_url: null }, true],
    ['the defaults', {}, true],
  ];
  for (const [caso, painel, reconstruir] of casos) assert.equal(precisaReconstruir(chave, painel), reconstruir, caso);
  assert.equal(precisaReconstruir(null, emVigor), true, 'nothing in place');
  assert.equal(chaveTransmissao({ mostrar_video: 1, video_url: '' }), null, 'nothing to show');
  assert.equal(chaveTransmissao(undefined), null);
});

// The video transmission of the waiting room: built with DOM calls, so every
// address stays an attribute value, and only http(s) addresses are played.
import {
  urlEmbedYoutube, enderecoReproduzivel, comandoSom, ligado, chaveTransmissao, precisaReconstruir,
} from '../lib/video.js';
import { comoTexto } from '../lib/texto.js';
import { temShell } from '../plataforma/ponte.js';
import { mostrarVideoNativo, pararVideoNativo, somVideoNativo, videoNativoAtivo } from './video-nativo.js';

// The least a player needs: its scripts and its own origin (a cross-origin
// address, so the panel stays out of its reach), full screen and autoplay.
// No top navigation, popups, modal dialogs or downloads: a framed page can
// never take the TV away from the panel. A token the engine does not know is
// left out (WebKit has no presentation API and logs an error for it).
const SANDBOX = ['allow-scripts', 'allow-same-origin', 'allow-presentation']
  .filter((t) => typeof document === 'undefined' || document.createElement('iframe').sandbox.supports(t))
  .join(' ');
const PERMISSOES = 'autoplay; encrypted-media';

function criarFrame(endereco) {
  const f = document.createElement('iframe');
  f.setAttribute('frameborder', '0');
  f.setAttribute('sandbox', SANDBOX);
  f.setAttribute('allow', PERMISSOES);
  f.allowFullscreen = true;
  f.src = endereco;
  return f;
}

function criarVideo(endereco, comSom) {
  const v = document.createElement('video');
  v.autoplay = true;
  v.loop = true;
  v.playsInline = true;
  // The attribute as well as the flag: autoplay policies read the attribute.
  v.muted = !comSom;
  v.defaultMuted = !comSom;
  const s = document.createElement('source');
  s.src = endereco;
  s.type = 'video/mp4';
  v.append(s);
  return v;
}

/** @param {{estado: object}} deps the state record */
export function criarTransmissao({ estado: s }) {
  let transmissao = null;

  /**
   * Builds the transmission from the panel configuration, unless the element
   * in place already plays the same one (same address, kind, sound setting,
   * visibility): then it is left alone, so a configuration reload does not
   * start the video over. Rebuilt while a call is announced, it starts muted;
   * the announcement's end gives it back its configured sound, so nothing
   * plays under the voice.
   */
  function renderVideo() {
    const regiao = document.getElementById('video-container');
    if (!regiao) return;
    const emVigor = transmissao;
    const mantida = emVigor && regiao.contains(emVigor.elemento) ? emVigor.chave : null;
    if (!precisaReconstruir(mantida, s.painel)) {
      regiao.style.display = '';
      return;
    }
    transmissao = null;
    pararVideoNativo();
    regiao.replaceChildren();
    const p = s.painel ?? {};
    const url = comoTexto(p.video_url);
    if (!ligado(p.mostrar_video) || url === '') {
      regiao.style.display = 'none';
      return;
    }
    const tipo = comoTexto(p.video_tipo);
    const emChamada = s.estaFalando === true;
    const endereco = tipo === 'YOUTUBE' ? urlEmbedYoutube(p, emChamada) : enderecoReproduzivel(url, document.baseURI);
    if (!endereco) {
      console.warn('Vídeo ignorado: endereço não é http(s):', url);
      regiao.style.display = 'none';
      return;
    }
    regiao.style.display = '';
    if (tipo === 'MP4') {
      guardarTransmissao(regiao, criarVideo(endereco, ligado(p.som_transmissao) && !emChamada));
      return;
    }
    if (temShell()) {
      // Inside the shell a page never shares the panel's web process: it
      // runs in the shell's own view over the region.
      const comSom = ligado(p.som_transmissao) && !emChamada;
      guardarTransmissao(regiao, mostrarVideoNativo(regiao, endereco, comSom));
      return;
    }
    const quadro = criarFrame(endereco);
    // A page in a frame cannot be told to start muted: tell it once it has loaded.
    if (emChamada) quadro.addEventListener('load', () => { if (s.estaFalando) mutarTransmissao(true); }, { once: true });
    guardarTransmissao(regiao, quadro);
  }

  /** Places the built element and notes which transmission it plays. */
  function guardarTransmissao(regiao, elemento) {
    regiao.append(elemento);
    transmissao = { chave: chaveTransmissao(s.painel), elemento };
  }

  /** The YouTube embed address of the panel's transmission. */
  function urlYoutube() {
    return urlEmbedYoutube(s.painel);
  }

  /**
   * Mutes the transmission (true) or returns it to its configured sound (false).
   * @param {boolean} mutar
   */
  function mutarTransmissao(mutar) {
    const regiao = document.getElementById('video-container');
    if (!regiao) return;
    const mudo = Boolean(mutar) || !ligado(s.painel?.som_transmissao);
    if (videoNativoAtivo()) somVideoNativo(mudo);
    for (const v of regiao.querySelectorAll('video')) {
      try {
        v.muted = mudo;
      } catch {
        // ignored: the transmission is not the panel's concern
      }
    }
    for (const f of regiao.querySelectorAll('iframe')) {
      try {
        f.contentWindow?.postMessage(comandoSom(mudo), new URL(f.src).origin);
      } catch {
        // ignored: a player not ready loses the command
      }
    }
  }

  return { renderVideo, urlYoutube, mutarTransmissao };
}

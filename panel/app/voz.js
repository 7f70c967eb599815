// Methods of App: see app/App.js for how they are composed.
// The announcement of a call: chime, overlay, muted video, then the voice.
import {
  contextoVoz, idiomaFala, regrasValidas, regrasVencidas, acharRegraVoz, aplicarTemplateVoz,
  frasarComparecimento, fraseAnuncio, limiteFalaMs, TAXA_FALA,
} from '../lib/voz.js';
import { pedidoLerDadosPainel } from '../lib/acoes.js';
import { comoTexto, textoTela, verdadeiro } from '../lib/texto.js';
import { falar, pararFala } from '../plataforma/fala.js';
import { tocarChime } from '../plataforma/chime.js';

export const ATRASO_VOZ_MS = 1200;
export const FECHAMENTO_MS = 1800;

// Runs one step of an announcement; a failing step must not stop the rest.
function passo(nome, fn) {
  try {
    fn();
  } catch (e) {
    console.error(`anúncio: ${nome} falhou:`, e);
  }
}

export const metodosVoz = {
  /**
   * Starts the announcement of a call and returns at once. Second form:
   * `executarVoz(nome, destino)`.
   * The announcement always ends: at the speech facility's end report, at its
   * error report, or when the wait for the end exceeds its bound.
   * @param {object|string} item call item, or the patient's name
   * @param {string} [destino] destination, in the second form
   */
  executarVoz(item, destino) {
    const chamada = item !== null && typeof item === 'object'
      ? item
      : { nome_paciente: comoTexto(item), destino: comoTexto(destino) };
    const ctx = contextoVoz(chamada);
    this.state.estaFalando = true;
    passo('renderChamadaAtual', () => this.renderChamadaAtual());
    passo('overlay', () => this.mostrarFullscreenChamada(ctx));
    passo('mudo', () => this.mutarTransmissao(true));
    tocarChime(document.getElementById('beep'));

    setTimeout(() => {
      let encerrado = false;
      let limite = null;
      const encerrar = () => {
        if (encerrado) return;
        encerrado = true;
        clearTimeout(limite);
        setTimeout(() => this._encerrarAnuncio(), FECHAMENTO_MS);
      };
      let frase = '';
      passo('frase', () => {
        frase = fraseAnuncio(ctx, this.state.vozCboRegras);
      });
      const espera = limiteFalaMs(frase);
      limite = setTimeout(() => {
        if (encerrado) return;
        console.warn(`Fim da fala não informado após ${espera} ms; encerrando a chamada.`);
        pararFala();
        encerrar();
      }, espera);
      let fala;
      try {
        fala = falar({ texto: frase, idioma: idiomaFala(this.state.painel), taxa: TAXA_FALA });
      } catch (e) {
        fala = Promise.reject(e);
      }
      // An error report ends the announcement as the end report does.
      fala.then(encerrar, (e) => {
        console.warn('Falha na síntese de fala:', e?.message ?? e);
        encerrar();
      });
    }, ATRASO_VOZ_MS);
  },

  /** Closing of an announcement: back to idle, overlay down, sound back. */
  _encerrarAnuncio() {
    this.state.estaFalando = false;
    passo('overlay', () => this.ocultarFullscreenChamada());
    passo('som', () => this.mutarTransmissao(false));
    passo('renderChamadaAtual', () => this.renderChamadaAtual());
  },

  /** Fetches the voice rules when none are loaded or the last load is a minute old. */
  async carregarRegrasVozCbo() {
    const s = this.state;
    const slug = comoTexto(s.config?.slug);
    if (!slug) return;
    const agora = Date.now();
    if (!regrasVencidas(s.vozCboRegras, s._vozCboUltimaCarga, agora)) return;
    let r;
    try {
      r = await this.httpPost(this.API_URL_NOVA, pedidoLerDadosPainel(slug, 'VOZ_CBO_REGRAS'));
    } catch {
      return;
    }
    if (r && verdadeiro(r.success) && Array.isArray(r.data)) {
      s.vozCboRegras = regrasValidas(r.data);
      s._vozCboUltimaCarga = agora;
    }
  },

  /** @param {unknown} categoria @returns {{cbo: string, frase: string}|null} */
  matchRegraVozCbo(categoria) {
    return acharRegraVoz(this.state.vozCboRegras, categoria);
  },

  aplicarTemplateVoz(template, ctx) {
    return aplicarTemplateVoz(template, ctx);
  },

  frasarComparecimento(destino) {
    return frasarComparecimento(destino);
  },

  /** Fills the call overlay (as text) and shows it. */
  mostrarFullscreenChamada(ctx) {
    const el = (id) => document.getElementById(id);
    if (el('cf-nome')) el('cf-nome').textContent = textoTela(ctx?.nome);
    if (el('cf-destino')) el('cf-destino').textContent = textoTela(ctx?.destino);
    const prof = textoTela(ctx?.profissional);
    if (el('cf-prof')) el('cf-prof').textContent = prof ? `Profissional: ${prof}` : '';
    const overlay = el('chamada-fullscreen');
    if (!overlay) return;
    overlay.classList.add('ativo');
    overlay.setAttribute('aria-hidden', 'false');
  },

  ocultarFullscreenChamada() {
    const overlay = document.getElementById('chamada-fullscreen');
    if (!overlay) return;
    overlay.classList.remove('ativo');
    overlay.setAttribute('aria-hidden', 'true');
  },
};

// The announcer: the road of a call from the refresh that finds it to the
// voice that speaks it. Detected calls go into the audio queue; a timer tick
// makes the next one current (history, upload) and announces it: chime,
// overlay, muted video, then the voice; the announcement always ends. Every
// effect is handed in, so the road can be read here and driven without a page.
import { detectarChamadas, historicoCom, dadosHistorico } from '../lib/chamadas.js';
import { obterDestino } from '../lib/destino.js';
import { tipoDadoHistorico } from '../lib/historico.js';
import { pedidoSincronizar } from '../lib/acoes.js';
import { comoTexto } from '../lib/texto.js';
import { iniciais } from '../lib/log.js';
import { contextoVoz, idiomaFala, fraseAnuncio, limiteFalaMs, TAXA_FALA } from '../lib/voz.js';
import { rodarPasso } from '../lib/passo.js';
import { criarSaudeSom } from '../lib/som.js';

export const ATRASO_VOZ_MS = 1200;
export const FECHAMENTO_MS = 1800;

/**
 * What the announcer acts through.
 * @typedef {object} EfeitosAnuncio
 * @property {(area: string, msg: string, tipo: string, msgConsola: string) => void} log the panel's log
 * @property {() => void} renderChamada re-renders the current-call region
 * @property {() => void} renderHistorico re-renders the history region
 * @property {(ctx: import('../lib/voz.js').ContextoVoz) => void} mostrarOverlay fills and shows the call overlay
 * @property {() => void} ocultarOverlay
 * @property {(mudo: boolean) => void} mutarVideo mutes the transmission, or gives its sound back
 * @property {() => unknown} tocarChime starts the chime; never holds the announcement; settles
 *   with false when it cannot play
 * @property {() => void} [renderDiag] redraws the diagnosis (whether sound works)
 * @property {(pedido: {texto: string, idioma: string, taxa: number}) => Promise<unknown>} falar settles when the phrase ends
 * @property {() => void} pararFala
 * @property {(pedido: object) => Promise<unknown>} enviarHistorico posts the history request
 * @property {(estados: Record<string, string>) => void} guardarEstados hands call statuses to the shell
 * @property {{agora: () => number, setTimeout: (fn: () => void, ms: number) => unknown, clearTimeout: (id: unknown) => void}} relogio
 * @property {Pick<Console, 'error'|'warn'>} consola
 */

/**
 * @param {{estado: object, efeitos: EfeitosAnuncio}} deps the controller's state record and the effects
 */
export function criarAnunciador({ estado: s, efeitos: ef }) {
  const { relogio, consola } = ef;
  // Which id and status each queued item stands for, so that its status goes
  // to the shell only once it has been announced (a call still queued is
  // announced again after a recovery reload).
  const pendentes = new WeakMap();

  // Runs one step of an announcement; a failing step must not stop the rest.
  const passo = (nome, fn) => rodarPasso(fn, (e) => consola.error(`anúncio: ${nome} falhou:`, e));
  const som = criarSaudeSom({
    estado: s,
    log: (area, msg, tipo) => ef.log(area, msg, tipo, msg),
    aoMudar: () => passo('renderDiag', () => ef.renderDiag?.()),
  });

  /**
   * Queues every attendance of a refresh's answer that has just entered a
   * call status. Idempotent per status: a call already seen in the same
   * status is never queued again, so overlapping refreshes cannot call anyone twice.
   * @param {object[]} novosDados attendance records
   */
  function detectar(novosDados) {
    const mudancas = {};
    const novas = detectarChamadas(novosDados, s._cacheStatus, obterDestino, (chave, status, item) => {
      if (item) {
        pendentes.set(item, { chave, status });
        delete mudancas[chave];
      } else {
        mudancas[chave] = status;
      }
    });
    if (Object.keys(mudancas).length > 0) ef.guardarEstados(mudancas);
    for (const item of novas) {
      s.filaAudio.push(item);
      // The name stays on the screen and in memory; the console, which ends
      // up in the system journal, gets the initials only.
      const nome = comoTexto(item.nome_paciente);
      ef.log('CHAMADA', `📢 ${nome} → ${item.destino}`, 'success', `📢 ${iniciais(nome)} → ${item.destino}`);
    }
  }

  /** A call became current: its status goes to the shell, unless the attendance has moved on since. */
  function guardarAnunciada(item) {
    const pendente = pendentes.get(item);
    if (!pendente) return;
    pendentes.delete(item);
    if (s._cacheStatus.get(pendente.chave) === pendente.status) ef.guardarEstados({ [pendente.chave]: pendente.status });
  }

  /** Announcement timer tick: the next call becomes current, when idle. */
  function processarFila() {
    if (s.estaFalando || s.filaAudio.length === 0) return;
    const item = s.filaAudio.shift();
    s.chamadaMaisRecente = item;
    guardarAnunciada(item);
    s.ultimosChamados = historicoCom(s.ultimosChamados, item, relogio.agora());
    salvarHistorico();
    passo('renderHistorico', () => ef.renderHistorico());
    // The announcement renders the current call, already marked as speaking.
    anunciar(item);
  }

  /** Posts the history of the last calls for the panel's unit; the answer is not read. */
  async function salvarHistorico() {
    const c = s.config ?? {};
    if (!comoTexto(c.slug) || !comoTexto(c.user)) return;
    // Taken now: the upload carries the history as it was when the call became current.
    const pedido = pedidoSincronizar(
      { slug: c.slug, user: c.user, pass: c.pass },
      tipoDadoHistorico(s.painel?.unidade_saude, c.unidadeNome),
      dadosHistorico(s.ultimosChamados),
    );
    try {
      await ef.enviarHistorico(pedido);
    } catch {
      // the next call posts the whole history again
    }
  }

  /**
   * Starts the announcement of a call and returns at once. It always ends:
   * at the voice's end report, at its error report, or when the wait for the
   * end exceeds its bound.
   * @param {object} chamada call item
   */
  function anunciar(chamada) {
    const ctx = contextoVoz(chamada);
    s.estaFalando = true;
    passo('renderChamadaAtual', () => ef.renderChamada());
    passo('overlay', () => ef.mostrarOverlay(ctx));
    passo('mudo', () => ef.mutarVideo(true));
    let chime = Promise.resolve(null);
    passo('chime', () => {
      chime = Promise.resolve(ef.tocarChime()).catch(() => false);
    });
    relogio.setTimeout(() => falarFrase(ctx, chime), ATRASO_VOZ_MS);
  }

  /**
   * Tells whether this announcement could be heard, once its chime and voice have settled.
   * @param {Promise<boolean|null>} chime
   * @param {Promise<unknown>} fala
   */
  async function relatarSom(chime, fala) {
    const erroFala = await fala.then(
      () => null,
      (e) => e?.message ?? String(e),
    );
    const chimeTocou = await chime;
    if (erroFala !== null) som.resultado(false, `voz: ${erroFala}`);
    else if (chimeTocou === false) som.resultado(false, 'o som de chamada não tocou');
    else som.resultado(true);
  }

  function falarFrase(ctx, chime = Promise.resolve(null)) {
    let encerrado = false;
    let limite = null;
    const fim = () => {
      if (encerrado) return;
      encerrado = true;
      relogio.clearTimeout(limite);
      relogio.setTimeout(encerrar, FECHAMENTO_MS);
    };
    let frase = '';
    passo('frase', () => {
      frase = fraseAnuncio(ctx, s.vozCboRegras);
    });
    const espera = limiteFalaMs(frase);
    limite = relogio.setTimeout(() => {
      if (encerrado) return;
      consola.warn(`Fim da fala não informado após ${espera} ms; encerrando a chamada.`);
      passo('parar fala', () => ef.pararFala());
      fim();
    }, espera);
    let fala;
    try {
      fala = Promise.resolve(ef.falar({ texto: frase, idioma: idiomaFala(s.painel), taxa: TAXA_FALA }));
    } catch (e) {
      fala = Promise.reject(e);
    }
    // An error report ends the announcement as the end report does.
    fala.then(fim, (e) => {
      consola.warn('Falha na síntese de fala:', e?.message ?? e);
      fim();
    });
    relatarSom(chime, fala);
  }

  /** Closing of an announcement: back to idle, overlay down, sound back. */
  function encerrar() {
    s.estaFalando = false;
    passo('overlay', () => ef.ocultarOverlay());
    passo('som', () => ef.mutarVideo(false));
    passo('renderChamadaAtual', () => ef.renderChamada());
  }

  return { detectar, processarFila, salvarHistorico, anunciar, encerrar };
}

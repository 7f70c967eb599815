// The announcer: the road of a call from the refresh that finds it to the
// voice that speaks it. Detected calls go into the audio queue; a timer tick
// makes the next one current (history, upload) and announces it: chime,
// overlay, muted video, then the voice; the announcement always ends. The
// parts of the panel it acts through are handed in by name (app/painel.js).
import { detectarChamadas, historicoCom, dadosHistorico } from '../lib/chamadas.js';
import { obterDestino } from '../lib/destino.js';
import { tipoDadoHistorico } from '../lib/historico.js';
import { pedidoSincronizar } from '../lib/acoes.js';
import { comoTexto } from '../lib/texto.js';
import { iniciais } from '../lib/log.js';
import { contextoVoz, idiomaFala, fraseAnuncio, limiteFalaMs, TAXA_FALA } from '../lib/voz.js';
import { rodarPasso } from '../lib/passo.js';
import { criarSaudeSom } from '../lib/som.js';
import { mostrarChamadaFullscreen, ocultarChamadaFullscreen } from '../vista/chamada-fullscreen.js';

export const ATRASO_VOZ_MS = 1200;
export const FECHAMENTO_MS = 1800;

/**
 * @param {{
 *   estado: object,
 *   mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>,
 *   log: ReturnType<typeof import('./log.js').criarLog>,
 *   transmissao: ReturnType<typeof import('./video.js').criarTransmissao>,
 *   recuperacao: ReturnType<typeof import('./recuperacao.js').criarRecuperacao>,
 *   plataforma: Pick<import('./painel.js').Plataforma, 'tocarChime'|'falar'|'pararFala'>,
 *   rede: {pedir: (url: string, corpo: object) => Promise<unknown>, enderecos: {legada: () => string}},
 * }} deps the controller's state record; the state changes it makes (each marks what it redraws), the log,
 *   the video region and the recovery hand-over it calls; the host's chime and voice; the network the history goes up through
 */
export function criarAnunciador({ estado: s, mudar, log, transmissao, recuperacao, plataforma, rede }) {
  // Which id and status each queued item stands for, so that its status goes
  // to the shell only once it has been announced (a call still queued is
  // announced again after a recovery reload).
  const pendentes = new WeakMap();

  // Runs one step of an announcement; a failing step must not stop the rest.
  const passo = (nome, fn) => rodarPasso(fn, (e) => console.error(`anúncio: ${nome} falhou:`, e));
  const som = criarSaudeSom({
    estado: s,
    log: (area, msg, tipo) => log.addLog(area, msg, tipo, msg),
    aoMudar: () => passo('renderDiag', () => mudar.diagnostico()),
  });

  // The announcement the full-screen overlay shows (its texts), or null while it is hidden.
  let emTela = null;

  /** Draws the full-screen call overlay: the announcement's texts, or hidden. */
  function renderAnuncio() {
    if (emTela) mostrarChamadaFullscreen(document, emTela);
    else ocultarChamadaFullscreen(document);
  }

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
    if (Object.keys(mudancas).length > 0) recuperacao.guardarEstadosDeChamada(mudancas);
    for (const item of novas) {
      s.filaAudio.push(item);
      // The name stays on the screen and in memory; the console, which ends
      // up in the system journal, gets the initials only.
      const nome = comoTexto(item.nome_paciente);
      log.addLog('CHAMADA', `📢 ${nome} → ${item.destino}`, 'success', `📢 ${iniciais(nome)} → ${item.destino}`);
    }
  }

  /** A call became current: its status goes to the shell, unless the attendance has moved on since. */
  function guardarAnunciada(item) {
    const pendente = pendentes.get(item);
    if (!pendente) return;
    pendentes.delete(item);
    if (s._cacheStatus.get(pendente.chave) === pendente.status) recuperacao.guardarEstadosDeChamada({ [pendente.chave]: pendente.status });
  }

  /** Announcement timer tick: the next call becomes current, when idle. */
  function processarFila() {
    if (s.estaFalando || s.filaAudio.length === 0) return;
    const item = s.filaAudio.shift();
    mudar.chamada({ chamadaMaisRecente: item });
    guardarAnunciada(item);
    mudar.historico({ ultimosChamados: historicoCom(s.ultimosChamados, item, Date.now()) });
    salvarHistorico();
    // The announcement marks the current call as speaking before it is drawn.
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
      await rede.pedir(rede.enderecos.legada(), pedido);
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
    mudar.chamada({ estaFalando: true });
    emTela = ctx;
    mudar.anuncio();
    passo('mudo', () => transmissao.mutarTransmissao(true));
    let chime = Promise.resolve(null);
    passo('chime', () => {
      chime = Promise.resolve(plataforma.tocarChime()).catch(() => false);
    });
    setTimeout(() => falarFrase(ctx, chime), ATRASO_VOZ_MS);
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
      clearTimeout(limite);
      setTimeout(encerrar, FECHAMENTO_MS);
    };
    let frase = '';
    passo('frase', () => {
      frase = fraseAnuncio(ctx, s.vozCboRegras);
    });
    const espera = limiteFalaMs(frase);
    limite = setTimeout(() => {
      if (encerrado) return;
      console.warn(`Fim da fala não informado após ${espera} ms; encerrando a chamada.`);
      passo('parar fala', () => plataforma.pararFala());
      fim();
    }, espera);
    let fala;
    try {
      fala = Promise.resolve(plataforma.falar({ texto: frase, idioma: idiomaFala(s.painel), taxa: TAXA_FALA }));
    } catch (e) {
      fala = Promise.reject(e);
    }
    // An error report ends the announcement as the end report does.
    fala.then(fim, (e) => {
      console.warn('Falha na síntese de fala:', e?.message ?? e);
      fim();
    });
    relatarSom(chime, fala);
  }

  /** Closing of an announcement: back to idle, overlay down, sound back. */
  function encerrar() {
    mudar.chamada({ estaFalando: false });
    emTela = null;
    mudar.anuncio();
    passo('som', () => transmissao.mutarTransmissao(false));
  }

  return { detectar, processarFila, salvarHistorico, anunciar, encerrar, renderAnuncio };
}

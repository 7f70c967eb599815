// The panel regions: header, clock, counters, sync indicator, current call,
// waiting queue and call history. Each renderer draws its region from the
// state (the render pass in app/tela.js calls them); every value from the
// cloud or the operator is placed as text. What a region already shows is not
// written again, and an unchanged region builds no node (see vista/dom.js).
import { comoTexto, textoTela } from '../lib/texto.js';
import { textoFiltroUnidade, stats } from '../lib/fila.js';
import { relativeTime } from '../lib/formatos.js';
import { textoHora, textoData } from '../lib/datas.js';
import { el, comIcone, chipsStats, conteudoBannerRelax, itemHistorico } from '../vista/marcacao.js';
import { preencherFila } from '../vista/lista-fila.js';
import { $, mostrar, esconder, escreverTexto, trocarFilhosPorChave, escreverCor } from '../vista/dom.js';

/** A region flag of the panel configuration (1 shows, 0 hides). */
function ligado(v) {
  if (v === null || v === undefined) return false;
  const n = Number(v);
  return !Number.isNaN(n) && n !== 0;
}

/** The first value that is not empty, as text. */
function primeiroNaoVazio(...valores) {
  for (const v of valores) {
    const t = comoTexto(v);
    if (t !== '') return t;
  }
  return '';
}

export const MSG_FALHA_CONEXAO = '⚠️ Falha de conexão com o servidor. Verifique o ambiente (tecla 0).';
export const MSG_FACA_LOGIN = '⚠️ Faça login para começar (tecla 0)';
export const MSG_AGUARDANDO_SYNC = 'Aguardando primeira sincronização...';

/** The counter's icon and number, rebuilt only when the number changes. */
function escreverContador(caixa, icone, n) {
  trocarFilhosPorChave(caixa, String(n), () => [...comIcone(document.createElement('span'), icone, String(n)).childNodes]);
}

/**
 * @param {{estado: object, filaDoEstado: () => ReturnType<typeof import('../lib/fila.js').calcularFila>,
 *   mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>}} deps the state record, the queue worked out from it (for a renderer
 *   called outside the render pass), and the state changes (the clock's tick)
 */
export function criarRegioes({ estado: st, filaDoEstado, mudar }) {
  let timerRelogio = null;

  function renderHeader() {
    const { painel = {}, config = {} } = st;
    escreverTexto($('painel-nome'), primeiroNaoVazio(painel.nome, config.slug, 'QUORVO'));
    escreverTexto($('painel-unidade'), primeiroNaoVazio(painel.unidade_saude, config.unidadeNome, 'Todas as unidades'));
    renderLogo(comoTexto(painel.logo_url));
  }

  /** @param {string} url */
  function renderLogo(url) {
    const img = /** @type {HTMLImageElement|null} */ ($('painel-logo'));
    if (!img) return;
    if (!img.onerror) img.onerror = () => esconder(img);
    if (url === '') {
      esconder(img);
      return;
    }
    if (img.getAttribute('src') !== url) {
      img.setAttribute('src', url);
      mostrar(img);
    } else if (!(img.complete && img.naturalWidth === 0)) {
      mostrar(img); // the same address, loaded or still loading; a failed one stays hidden
    }
  }

  /** Starts the clock: one tick now, then one every second. A tick redraws the clock's box only. */
  function iniciarRelogio() {
    const tick = () => mudar.relogio({ agoraTs: Date.now() });
    if (timerRelogio) clearInterval(timerRelogio);
    tick();
    timerRelogio = setInterval(tick, 1000);
  }

  /** The date and the time of the clock's last tick. */
  function renderRelogio() {
    escreverTexto($('data-hoje'), textoData(st.agoraTs));
    escreverTexto($('relogio'), textoHora(st.agoraTs));
  }

  function renderContador({ fila } = filaDoEstado()) {
    const total = Array.isArray(st.pacientes) ? st.pacientes.length : 0;
    const banco = $('hc-banco');
    if (banco) {
      escreverContador(banco, 'fas fa-database', total);
      banco.classList.toggle('ok', total > 0);
      banco.classList.toggle('warn', total === 0);
    }
    const hcFila = $('hc-fila');
    if (hcFila) {
      escreverContador(hcFila, 'fas fa-clipboard-list', fila.length);
      hcFila.classList.toggle('ok', fila.length > 0);
      hcFila.classList.toggle('warn', fila.length === 0 && total > 0);
    }
  }

  function renderSyncIndicator() {
    const ind = $('sync-indicator');
    const ultima = comoTexto(st.ultimaAtualizacao);
    if (ind) {
      const estado = 'sync-' + st.statusSync;
      for (const c of ['sync-ok', 'sync-erro', 'sync-sincronizando', 'sync-aguardando']) ind.classList.toggle(c, c === estado);
      ind.classList.toggle(estado, true);
      const titulo = 'Última atualização: ' + ultima;
      if (ind.title !== titulo) ind.title = titulo;
    }
    escreverTexto($('sync-label'), ultima);
  }

  /** The current call, or the empty call's message: drawn here only. */
  function renderChamadaAtual({ fila } = filaDoEstado()) {
    const vazia = $('chamada-vazia');
    const conteudo = $('chamada-conteudo');
    const chamada = st.chamadaMaisRecente;
    if (chamada) {
      esconder(vazia);
      mostrar(conteudo);
      conteudo?.classList.toggle('pulsando', !!st.estaFalando);
      escreverTexto($('cc-nome'), textoTela(chamada.nome_paciente));
      escreverTexto($('cc-destino'), textoTela(chamada.destino));
      const prof = $('cc-prof');
      const profissional = textoTela(chamada.nome_profissional);
      if (profissional !== '') {
        mostrar(prof);
        escreverTexto($('cc-prof-nome'), profissional);
      } else {
        esconder(prof);
      }
      return;
    }
    esconder(conteudo);
    mostrar(vazia);
    const sub = $('vazio-sub');
    if (!sub) return;
    const { texto, cor } = mensagemVazia(fila.length);
    escreverTexto(sub, texto);
    escreverCor(sub, cor);
  }

  /** The empty current-call message and its colour (null: the default). */
  function mensagemVazia(naFila) {
    if (naFila > 0) return { texto: `${naFila} paciente(s) na fila`, cor: null };
    if (st.statusSync === 'erro') return { texto: MSG_FALHA_CONEXAO, cor: '#ff8a80' };
    if (!st.config?.slug) return { texto: MSG_FACA_LOGIN, cor: '#ffd54f' };
    if (st.statusSync === 'aguardando') return { texto: MSG_AGUARDANDO_SYNC, cor: null };
    const total = Array.isArray(st.pacientes) ? st.pacientes.length : 0;
    return { texto: `Sem pacientes no momento (${total} no banco)`, cor: null };
  }

  function renderFila({ fila, relaxado } = filaDoEstado()) {
    const container = $('lista-container');
    if (!ligado(st.painel?.mostrar_fila)) {
      esconder(container);
      return;
    }
    mostrar(container);

    const banner = $('banner-relax');
    if (banner) {
      if (relaxado) {
        const unidade = textoFiltroUnidade(st.painel, st.config);
        trocarFilhosPorChave(banner, unidade, () => conteudoBannerRelax(document, unidade));
        mostrar(banner);
      } else {
        esconder(banner);
      }
    }

    escreverTexto($('fila-count'), String(fila.length));
    const contagem = stats(Array.isArray(st.pacientes) ? st.pacientes : [], st.painel, st.config, fila);
    trocarFilhosPorChave($('lista-stats'), JSON.stringify(contagem), () => chipsStats(document, contagem));

    const scroll = $('scroll-fila');
    if (!scroll) return;
    if (fila.length === 0) {
      // The cards are written by the list itself: the empty line is checked on screen, not by key.
      const vazia = scroll.childElementCount === 1 && scroll.firstElementChild.classList.contains('lista-vazia');
      if (!vazia) scroll.replaceChildren(el(document, 'div', 'lista-vazia', '✅ Nenhum paciente aguardando no momento'));
      return;
    }
    preencherFila(scroll, fila, st.agoraTs);
  }

  function renderHistorico() {
    const footer = $('footer-history');
    if (!ligado(st.painel?.mostrar_historico)) {
      esconder(footer);
      return;
    }
    mostrar(footer);
    const historico = Array.isArray(st.ultimosChamados) ? st.ultimosChamados : [];
    const relativo = (ts) => relativeTime(ts, st.agoraTs);
    const chave = JSON.stringify(historico.map((e) => [e?.nome_paciente, e?.destino, e?.ts ?? null, e?.ts === undefined || e?.ts === null ? '' : relativo(e.ts)]));
    trocarFilhosPorChave($('history-track'), chave, () => (historico.length === 0
      ? [el(document, 'div', 'history-empty', 'Nenhuma chamada ainda hoje')]
      : historico.map((entrada) => itemHistorico(document, entrada, relativo))));
    const rodape = $('rodape-texto');
    if (rodape) {
      const texto = comoTexto(st.painel?.texto_rodape);
      if (texto !== '') {
        escreverTexto(rodape, texto);
        mostrar(rodape);
      } else {
        esconder(rodape);
      }
    }
  }

  return {
    renderHeader, iniciarRelogio, renderRelogio, renderContador, renderSyncIndicator, renderChamadaAtual, renderFila, renderHistorico,
  };
}

// Methods of App: see app/controlador.js for how they are composed.
// The panel regions: header, clock, counters, sync indicator, current call,
// waiting queue and call history. Each render rebuilds its region from the
// state; every value from the cloud or the operator is placed as text. What a
// region already shows is not written again (see vista/dom.js).
import { comoTexto, textoTela } from '../lib/texto.js';
import { textoFiltroUnidade } from '../lib/fila.js';
import { relativeTime } from '../lib/formatos.js';
import { textoHora, textoData } from '../lib/datas.js';
import { el, comIcone, chipsStats, conteudoBannerRelax, itemHistorico } from '../vista/marcacao.js';
import { preencherFila } from '../vista/lista-fila.js';
import { rodarPasso } from '../lib/passo.js';
import { $, mostrar, esconder, escreverTexto, trocarFilhos, escreverCor } from '../vista/dom.js';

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

const ORDEM_RENDER_TUDO = [
  'renderHeader', 'renderAppStyles', 'renderChamadaAtual', 'renderFila', 'renderHistorico', 'renderVideo',
  'renderContador', 'renderSyncIndicator', 'renderOverlay', 'renderDiag', 'renderLogs',
];

export const MSG_FALHA_CONEXAO = '⚠️ Falha de conexão com o servidor. Verifique o ambiente (tecla 0).';
export const MSG_FACA_LOGIN = '⚠️ Faça login para começar (tecla 0)';
export const MSG_AGUARDANDO_SYNC = 'Aguardando primeira sincronização...';

export const metodosRegioes = {
  /** Rebuilds every region, in a fixed order; one failing region does not keep the others from rendering. */
  renderTudo() {
    for (const nome of ORDEM_RENDER_TUDO) rodarPasso(() => this[nome](), (e) => console.error(`${nome} falhou:`, e));
  },

  renderHeader() {
    const { painel = {}, config = {} } = this.state;
    escreverTexto($('painel-nome'), primeiroNaoVazio(painel.nome, config.slug, 'QUORVO'));
    escreverTexto($('painel-unidade'), primeiroNaoVazio(painel.unidade_saude, config.unidadeNome, 'Todas as unidades'));
    this._renderLogo(comoTexto(painel.logo_url));
    this._escreverRelogio();
  },

  /** @param {string} url */
  _renderLogo(url) {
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
  },

  /** Starts the clock: one tick now, then one every second. */
  iniciarRelogio() {
    const tick = () => {
      try {
        const agora = Date.now();
        this.state.agoraTs = agora;
        this.state.relogio = textoHora(agora);
        this.state.dataHoje = textoData(agora);
        this._escreverRelogio();
      } catch (e) {
        console.error('relógio falhou:', e);
      }
    };
    if (this._timerRelogio) clearInterval(this._timerRelogio);
    tick();
    this._timerRelogio = setInterval(tick, 1000);
  },

  _escreverRelogio() {
    escreverTexto($('data-hoje'), comoTexto(this.state.dataHoje));
    escreverTexto($('relogio'), comoTexto(this.state.relogio));
  },

  renderContador() {
    const total = Array.isArray(this.state.pacientes) ? this.state.pacientes.length : 0;
    const fila = this._filaAtual().length;
    const banco = $('hc-banco');
    if (banco) {
      trocarFilhos(banco, [...comIcone(document.createElement('span'), 'fas fa-database', String(total)).childNodes]);
      banco.classList.toggle('ok', total > 0);
      banco.classList.toggle('warn', total === 0);
    }
    const hcFila = $('hc-fila');
    if (hcFila) {
      trocarFilhos(hcFila, [...comIcone(document.createElement('span'), 'fas fa-clipboard-list', String(fila)).childNodes]);
      hcFila.classList.toggle('ok', fila > 0);
      hcFila.classList.toggle('warn', fila === 0 && total > 0);
    }
  },

  renderSyncIndicator() {
    const ind = $('sync-indicator');
    const ultima = comoTexto(this.state.ultimaAtualizacao);
    if (ind) {
      const estado = 'sync-' + this.state.statusSync;
      for (const c of ['sync-ok', 'sync-erro', 'sync-sincronizando', 'sync-aguardando']) ind.classList.toggle(c, c === estado);
      ind.classList.toggle(estado, true);
      const titulo = 'Última atualização: ' + ultima;
      if (ind.title !== titulo) ind.title = titulo;
    }
    escreverTexto($('sync-label'), ultima);
  },

  renderChamadaAtual() {
    const st = this.state;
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
    const { texto, cor } = this._mensagemVazia();
    escreverTexto(sub, texto);
    escreverCor(sub, cor);
  },

  /** The empty current-call message and its colour (null: the default). */
  _mensagemVazia() {
    const st = this.state;
    const naFila = this._filaAtual().length;
    if (naFila > 0) return { texto: `${naFila} paciente(s) na fila`, cor: null };
    if (st.statusSync === 'erro') return { texto: MSG_FALHA_CONEXAO, cor: '#ff8a80' };
    if (!st.config?.slug) return { texto: MSG_FACA_LOGIN, cor: '#ffd54f' };
    if (st.statusSync === 'aguardando') return { texto: MSG_AGUARDANDO_SYNC, cor: null };
    const total = Array.isArray(st.pacientes) ? st.pacientes.length : 0;
    return { texto: `Sem pacientes no momento (${total} no banco)`, cor: null };
  },

  renderFila() {
    const st = this.state;
    const container = $('lista-container');
    if (!ligado(st.painel?.mostrar_fila)) {
      esconder(container);
      return;
    }
    mostrar(container);

    const banner = $('banner-relax');
    if (banner) {
      if (this.filtroRelaxado()) {
        trocarFilhos(banner, conteudoBannerRelax(document, textoFiltroUnidade(st.painel, st.config)));
        mostrar(banner);
      } else {
        esconder(banner);
      }
    }

    const fila = this._filaAtual();
    escreverTexto($('fila-count'), String(fila.length));
    trocarFilhos($('lista-stats'), chipsStats(document, this.stats()));

    const scroll = $('scroll-fila');
    if (!scroll) return;
    if (fila.length === 0) {
      trocarFilhos(scroll, [el(document, 'div', 'lista-vazia', '✅ Nenhum paciente aguardando no momento')]);
      return;
    }
    preencherFila(scroll, fila, st.agoraTs);
  },

  renderHistorico() {
    const st = this.state;
    const footer = $('footer-history');
    if (!ligado(st.painel?.mostrar_historico)) {
      esconder(footer);
      return;
    }
    mostrar(footer);
    const trilha = $('history-track');
    if (trilha) {
      const historico = Array.isArray(st.ultimosChamados) ? st.ultimosChamados : [];
      if (historico.length === 0) {
        trilha.replaceChildren(el(document, 'div', 'history-empty', 'Nenhuma chamada ainda hoje'));
      } else {
        const fragmento = document.createDocumentFragment();
        for (const entrada of historico) fragmento.appendChild(itemHistorico(document, entrada, (ts) => relativeTime(ts, st.agoraTs)));
        trilha.replaceChildren(fragmento);
      }
    }
    const rodape = $('rodape-texto');
    if (rodape) {
      const texto = comoTexto(st.painel?.texto_rodape);
      if (texto !== '') {
        rodape.textContent = texto;
        mostrar(rodape);
      } else {
        esconder(rodape);
      }
    }
  },
};

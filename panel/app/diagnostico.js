// Methods of App: see app/controlador.js for how they are composed.
// The logs tab's diagnosis box and its API tester.
import { gradeDiag, alertaDiag, textoSenhaDiag } from '../vista/diagnostico.js';
import { diagnosticoVazio } from '../lib/fila.js';
import {
  MSG_SEM_SLUG, sondaLerDados, sondaSincronizados, sondaLegado, linhaInicioTeste, juntarBlocos,
} from '../lib/teste-api.js';
import { CAMINHO_API_NOVA } from '../lib/acoes.js';
import { fontesEmOrdem, percorrerFontes } from '../lib/fontes.js';
import { preenchido } from '../lib/config.js';
import { comoTexto } from '../lib/texto.js';
import { textoCargaPainel } from '../lib/carga-painel.js';
import { $, mostrar } from '../vista/dom.js';

const texto = (id, valor) => {
  const el = $(id);
  if (el) el.textContent = valor;
};

export const metodosDiagnostico = {
  /** Rebuilds the diagnosis box, the sync state line and the log counter. */
  renderDiag() {
    const s = this.state;
    const d = this.diagnostico() ?? diagnosticoVazio();
    const c = s.config ?? {};
    texto('diag-user', preenchido(c.user) ? comoTexto(c.user) : '(não logado)');
    texto('diag-slug', preenchido(c.slug) ? comoTexto(c.slug) : '(nenhum)');
    texto('diag-senha', textoSenhaDiag(preenchido(c.pass), s.senhaGuardada));
    texto('diag-api', comoTexto(this.apiBaseAtual()) + CAMINHO_API_NOVA);
    texto('diag-config', textoCargaPainel(s.cargaPainel, preenchido(c.slug) && preenchido(c.painelUrlSlug)));

    const botao = $('btn-testar-api');
    if (botao) {
      botao.disabled = !!s.testandoApi;
      const rotulo = botao.querySelector('span');
      if (rotulo) rotulo.textContent = s.testandoApi ? 'Testando...' : 'Testar API agora';
    }
    const caixa = $('teste-resultado-box');
    if (caixa) caixa.style.display = preenchido(s.ultimoTesteApi) ? '' : 'none';
    texto('teste-resultado-pre', comoTexto(s.ultimoTesteApi));

    const grade = $('diag-grid');
    grade?.replaceChildren(...gradeDiag(document, d));
    const alerta = $('diag-alert');
    if (alerta) {
      const conteudo = alertaDiag(document, d);
      alerta.replaceChildren(...(conteudo ?? []));
      mostrar(alerta, conteudo !== null);
    }

    const sync = $('diag-status-sync');
    if (sync) {
      sync.className = `status-${s.statusSync}`;
      sync.textContent = comoTexto(s.statusSync);
    }
    texto('diag-ultima-atu', comoTexto(s.ultimaAtualizacao));

    const badge = $('badge-logs');
    if (badge) {
      const n = Array.isArray(s.logs) ? s.logs.length : 0;
      badge.textContent = String(n);
      badge.style.display = n > 0 ? '' : 'none';
    }
  },

  /** Fires the three attendance requests once, one after the other, and shows their answers. */
  async testarApi() {
    const s = this.state;
    const slug = s.config?.slug;
    if (!preenchido(slug)) {
      s.ultimoTesteApi = MSG_SEM_SLUG;
      this.renderDiag();
      return;
    }
    s.testandoApi = true;
    this.renderDiag();
    const blocos = [];
    try {
      this.addLog('TESTE', linhaInicioTeste(slug), 'info');
      const sondas = [sondaLerDados, sondaSincronizados, sondaLegado];
      const enderecos = { nova: () => this.API_URL_NOVA, legada: () => this.API_URL_LEGADA };
      let inicio = 0;
      // Every source is asked, whatever the earlier ones answered.
      await percorrerFontes(fontesEmOrdem(slug, 'ATENDIMENTOS'), {
        pedir: (f) => {
          inicio = Date.now();
          return this.httpPost(enderecos[f.endpoint](), f.corpo);
        },
        ler: (resposta, i) => {
          const { bloco, log, tipo } = sondas[i](resposta, Math.round(Date.now() - inicio));
          blocos.push(bloco);
          this.addLog('TESTE', log, tipo);
        },
        seguir: () => true,
      });
    } finally {
      // The test always completes and always gives the button back.
      s.ultimoTesteApi = juntarBlocos(blocos);
      s.testandoApi = false;
      this.renderDiag();
    }
  },
};

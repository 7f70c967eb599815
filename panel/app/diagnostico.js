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
import { $, mostrar, escreverTexto, trocarFilhosPorChave } from '../vista/dom.js';
import { abaLogsVisivel } from './log.js';

const texto = (id, valor) => escreverTexto($(id), valor);

/** A text naming everything the grid and the alert show, so an unchanged diagnosis builds nothing. */
const chaveDiag = (d) => JSON.stringify({ ...d, status_distintos: [...(d.status_distintos ?? new Map())] });

/**
 * @param {{estado: object, filaDoEstado: () => {fila: object[]}, diagnostico: (naFila?: number) => object,
 *   apiBaseAtual: () => string, pedir: (url: string, corpo: object) => Promise<unknown>,
 *   enderecos: {nova: () => string, legada: () => string}, addLog: (area: string, msg: string, tipo: string) => void,
 *   mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>}} deps
 */
export function criarDiagnostico({ estado: s, filaDoEstado, diagnostico, apiBaseAtual, pedir, enderecos, addLog, mudar }) {
  /**
   * Writes the diagnosis box's lines and the sync state; its grid and alert,
   * worked out from every record, are built only while the logs tab is shown.
   */
  function renderDiag({ fila } = filaDoEstado()) {
    const c = s.config ?? {};
    texto('diag-user', preenchido(c.user) ? comoTexto(c.user) : '(não logado)');
    texto('diag-slug', preenchido(c.slug) ? comoTexto(c.slug) : '(nenhum)');
    texto('diag-senha', textoSenhaDiag(preenchido(c.pass), s.senhaGuardada));
    texto('diag-api', comoTexto(apiBaseAtual()) + CAMINHO_API_NOVA);
    texto('diag-config', textoCargaPainel(s.cargaPainel, preenchido(c.slug) && preenchido(c.painelUrlSlug)));
    texto('diag-som', s.somIndisponivel ? '⚠️ sem saída de som: as chamadas aparecem só na tela' : 'ok');

    const botao = $('btn-testar-api');
    if (botao) {
      botao.disabled = !!s.testandoApi;
      escreverTexto(botao.querySelector('span'), s.testandoApi ? 'Testando...' : 'Testar API agora');
    }
    mostrar($('teste-resultado-box'), preenchido(s.ultimoTesteApi));
    texto('teste-resultado-pre', comoTexto(s.ultimoTesteApi));

    const sync = $('diag-status-sync');
    if (sync) {
      const classe = `status-${s.statusSync}`;
      if (sync.className !== classe) sync.className = classe;
      escreverTexto(sync, comoTexto(s.statusSync));
    }
    texto('diag-ultima-atu', comoTexto(s.ultimaAtualizacao));

    if (!abaLogsVisivel(s)) return;
    const d = diagnostico(fila.length) ?? diagnosticoVazio();
    const chave = chaveDiag(d);
    trocarFilhosPorChave($('diag-grid'), chave, () => gradeDiag(document, d));
    const alerta = $('diag-alert');
    if (alerta) {
      trocarFilhosPorChave(alerta, chave, () => alertaDiag(document, d) ?? []);
      mostrar(alerta, alerta.childNodes.length > 0);
    }
  }

  /** Fires the three attendance requests once, one after the other, and shows their answers. */
  async function testarApi() {
    const slug = s.config?.slug;
    if (!preenchido(slug)) {
      mudar.diagnostico({ ultimoTesteApi: MSG_SEM_SLUG });
      return;
    }
    mudar.diagnostico({ testandoApi: true });
    const blocos = [];
    try {
      addLog('TESTE', linhaInicioTeste(slug), 'info');
      const sondas = [sondaLerDados, sondaSincronizados, sondaLegado];
      let inicio = 0;
      // Every source is asked, whatever the earlier ones answered.
      await percorrerFontes(fontesEmOrdem(slug, 'ATENDIMENTOS'), {
        pedir: (f) => {
          inicio = Date.now();
          return pedir(enderecos[f.endpoint](), f.corpo);
        },
        ler: (resposta, i) => {
          const { bloco, log, tipo } = sondas[i](resposta, Math.round(Date.now() - inicio));
          blocos.push(bloco);
          addLog('TESTE', log, tipo);
        },
        seguir: () => true,
      });
    } finally {
      // The test always completes and always gives the button back.
      mudar.diagnostico({ ultimoTesteApi: juntarBlocos(blocos), testandoApi: false });
    }
  }

  return { renderDiag, testarApi };
}

// The loaders of the settings: the unit list, the panel list and the chosen
// panel's configuration. The parts of the panel they act through are handed
// in by name (app/painel.js).
import { pedidoListarPaineis, pedidoPainelConfig } from '../lib/acoes.js';
import { fontesEmOrdem, percorrerFontes } from '../lib/fontes.js';
import { unidadesPasso1, unidadesPasso2, unidadesPasso3 } from '../lib/unidades.js';
import { mesclarPainel, novoPainelDefault, tituloDocumento, preenchido } from '../lib/config.js';
import { desfechoCargaPainel, motivoFalha } from '../lib/carga-painel.js';
import { textoHora } from '../lib/datas.js';
import { verdadeiro } from '../lib/texto.js';

/**
 * @param {{
 *   estado: object,
 *   mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>,
 *   log: ReturnType<typeof import('./log.js').criarLog>,
 *   reaplicarTimerAtualizacao: () => void,
 *   plataforma: Pick<import('./painel.js').Plataforma, 'definirTitulo'>,
 *   rede: {pedir: (url: string, corpo: object) => Promise<unknown>, enderecos: {nova: () => string, legada: () => string}},
 * }} deps the controller's state record; the state changes it makes (each marks what it
 *   redraws), the log, the refresh timer's restart;
 *   the document's title; the network (requests never reject, at the endpoints in force)
 */
export function criarCarregadores({ estado: s, mudar, log, reaplicarTimerAtualizacao, plataforma, rede }) {
  // The configuration loaded in this run, and for which tenant and panel: a
  // reload that fails keeps it in force only for the same panel.
  let painelCarregado = null;

  /**
   * Unit list for a tenant: the current endpoint's unit list, else the units of
   * the synchronised tables, else the legacy unit list, else none.
   * @param {string} slug
   */
  async function carregarUnidades(slug) {
    mudar.overlay({ carregandoUnidades: true });
    try {
      const unidades = await buscarUnidades(slug);
      mudar.overlay({ falhaUnidades: unidades === null, unidades: unidades ?? [] });
    } catch (e) {
      // Only a fault of our own can land here: the requests never reject.
      console.error('carregarUnidades:', e);
      mudar.overlay({ unidades: [], falhaUnidades: true });
    } finally {
      mudar.overlay({ carregandoUnidades: false });
    }
  }

  /**
   * @param {string} slug
   * @returns {Promise<object[]|null>} the units; null when no source gave a list
   */
  async function buscarUnidades(slug) {
    const leituras = [unidadesPasso1, unidadesPasso2, (r) => {
      const u3 = unidadesPasso3(r);
      if (u3?.dataInvalida) console.warn('Lista de unidades inválida (data não é uma lista); nenhuma unidade carregada.');
      return u3 ? u3.unidades : null;
    }];
    const lidos = await percorrerFontes(fontesEmOrdem(slug, 'UNIDADES'), {
      pedir: (f) => rede.pedir(rede.enderecos[f.endpoint](), f.corpo),
      ler: (r, i) => leituras[i](r),
    });
    return lidos.at(-1) ?? null;
  }

  /** Panel list of the stored tenant, with the stored credentials. */
  async function carregarPaineis() {
    const c = s.config;
    if (!preenchido(c.slug) || !preenchido(c.user) || !preenchido(c.pass)) {
      mudar.overlay({ paineisDoCliente: [], falhaPaineis: false });
      return;
    }
    mudar.overlay({ carregandoPaineis: true });
    try {
      const r = await rede.pedir(rede.enderecos.nova(), pedidoListarPaineis(c.slug, c.user, c.pass));
      const ok = r !== null && typeof r === 'object' && verdadeiro(r.success);
      mudar.overlay({ paineisDoCliente: ok && Array.isArray(r.paineis) ? r.paineis : [], falhaPaineis: !ok });
    } catch (e) {
      console.error('carregarPaineis:', e);
      mudar.overlay({ paineisDoCliente: [], falhaPaineis: true });
    } finally {
      mudar.overlay({ carregandoPaineis: false });
    }
  }

  /**
   * Replaces the configuration in force from the cloud. When the cloud
   * cannot be asked or gives no usable answer, the configuration loaded
   * earlier in this run for the same panel stays in force (and the log says
   * so); the defaults apply when none was loaded, when no panel is chosen, or
   * when the cloud answers that the panel has no configuration.
   * @returns {Promise<boolean>} whether the refresh timer was restarted (a new interval)
   */
  async function carregarPainelConfig() {
    const c = s.config;
    if (!preenchido(c.slug) || !preenchido(c.painelUrlSlug)) {
      s.painel = novoPainelDefault();
      painelCarregado = null;
      return false;
    }
    const chave = JSON.stringify([c.slug, c.painelUrlSlug]);
    const r = await rede.pedir(rede.enderecos.nova(), pedidoPainelConfig(c.slug, c.painelUrlSlug));
    const desfecho = desfechoCargaPainel(r);
    const agora = Date.now();
    if (desfecho === 'aplicar') {
      const intervaloAntes = s.painel?.intervalo_atualizacao_ms;
      const novo = mesclarPainel(r.painel);
      s.painel = novo;
      painelCarregado = { chave, painel: novo };
      s.cargaPainel = { estado: 'carregada', carregadaEm: agora };
      plataforma.definirTitulo(tituloDocumento(novo));
      if (intervaloAntes === novo.intervalo_atualizacao_ms) return false;
      reaplicarTimerAtualizacao();
      return true;
    }
    if (desfecho === 'falha' && painelCarregado?.chave === chave && painelCarregado.painel === s.painel) {
      const erro = motivoFalha(r);
      const carregadaEm = s.cargaPainel?.carregadaEm ?? null;
      s.cargaPainel = { estado: 'mantida', carregadaEm, falhaEm: agora, erro };
      const desde = carregadaEm === null ? '' : ` (carregada às ${textoHora(carregadaEm)})`;
      log.addLog('CONFIG', `⚠️ Recarga da configuração do painel falhou (${erro}); mantida a configuração em vigor${desde}`, 'warn');
      return false;
    }
    console.warn('Painel não encontrado:', r && typeof r === 'object' ? r.msg : undefined);
    s.painel = novoPainelDefault();
    painelCarregado = null;
    s.cargaPainel = desfecho === 'sem-config'
      ? { estado: 'sem-config', carregadaEm: null }
      : { estado: 'padrao', carregadaEm: null, falhaEm: agora, erro: motivoFalha(r) };
    return false;
  }

  return { carregarUnidades, buscarUnidades, carregarPaineis, carregarPainelConfig };
}

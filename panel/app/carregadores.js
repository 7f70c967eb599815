// Methods of App: see app/App.js for how they are composed.
// The two list loaders of the settings overlay.
import {
  pedidoLerDadosPainel, pedidoDadosSincronizados, pedidoLerDadosLegado, pedidoListarPaineis,
} from '../lib/acoes.js';
import { unidadesPasso1, unidadesPasso2, unidadesPasso3 } from '../lib/unidades.js';
import { preenchido } from '../lib/config.js';
import { verdadeiro } from '../lib/texto.js';

export const metodosCarregadores = {
  /**
   * Unit list for a tenant: the current endpoint's unit list, else the units of
   * the synchronised tables, else the legacy unit list, else none.
   * @param {string} slug
   */
  async carregarUnidades(slug) {
    this.state.carregandoUnidades = true;
    try {
      this.renderOverlay();
      const unidades = await this.buscarUnidades(slug);
      this.state.falhaUnidades = unidades === null;
      this.state.unidades = unidades ?? [];
    } catch (e) {
      // Only a fault of our own can land here: the requests never reject.
      console.error('carregarUnidades:', e);
      this.state.unidades = [];
      this.state.falhaUnidades = true;
    } finally {
      this.state.carregandoUnidades = false;
      this.renderOverlay();
    }
  },

  /**
   * @param {string} slug
   * @returns {Promise<object[]|null>} the units; null when no source gave a list
   */
  async buscarUnidades(slug) {
    const r1 = await this.httpPost(this.API_URL_NOVA, pedidoLerDadosPainel(slug, 'UNIDADES'));
    const u1 = unidadesPasso1(r1);
    if (u1) return u1;
    const r2 = await this.httpPost(this.API_URL_NOVA, pedidoDadosSincronizados(slug));
    const u2 = unidadesPasso2(r2);
    if (u2) return u2;
    const r3 = await this.httpPost(this.API_URL_LEGADA, pedidoLerDadosLegado(slug, 'UNIDADES'));
    const u3 = unidadesPasso3(r3);
    if (!u3) return null;
    if (u3.dataInvalida) console.warn('Lista de unidades inválida (data não é uma lista); nenhuma unidade carregada.');
    return u3.unidades;
  },

  /** Panel list of the stored tenant, with the stored credentials. */
  async carregarPaineis() {
    const c = this.state.config;
    if (!preenchido(c.slug) || !preenchido(c.user) || !preenchido(c.pass)) {
      this.state.paineisDoCliente = [];
      this.state.falhaPaineis = false;
      this.renderOverlay();
      return;
    }
    this.state.carregandoPaineis = true;
    try {
      this.renderOverlay();
      const r = await this.httpPost(this.API_URL_NOVA, pedidoListarPaineis(c.slug, c.user, c.pass));
      const ok = r !== null && typeof r === 'object' && verdadeiro(r.success);
      this.state.paineisDoCliente = ok && Array.isArray(r.paineis) ? r.paineis : [];
      this.state.falhaPaineis = !ok;
    } catch (e) {
      console.error('carregarPaineis:', e);
      this.state.paineisDoCliente = [];
      this.state.falhaPaineis = true;
    } finally {
      this.state.carregandoPaineis = false;
      this.renderOverlay();
    }
  },
};

// What the settings overlay shows, as a pure function of the state: the
// renderer only copies this view onto the skeleton. No DOM access.
import { comoTexto } from './texto.js';

/**
 * @typedef {{value: string, label: string}} Opcao
 * @typedef {{opcoes: Opcao[], selecionado: number, desativado: boolean}} Lista
 *   `selecionado` is the index of the selected entry, -1 for none
 * @typedef {'carregando'|'falha'|'vazio'|'escolhido'|'oculto'} TipoHintPaineis
 * @typedef {{id: string, nome: string, descricao: string}} Template
 * @typedef {object} VistaAuth
 * @property {string} slug
 * @property {Lista} paineis
 * @property {TipoHintPaineis} hintPaineis
 * @property {string} contagemPaineis
 * @property {Lista} unidades
 * @property {string} contagemUnidades
 * @property {boolean} carregandoUnidades
 * @property {Lista} templates
 * @property {Template|null} hintTemplate
 * @property {Lista} monitores
 * @typedef {object} VistaOverlay
 * @property {boolean} visivel
 * @property {boolean} logado exactly one of the login and logged-in blocks shows
 * @property {string} ambiente
 * @property {string} ambienteUrl
 * @property {string} msgBloqueio empty when hidden
 * @property {string} rotuloLogin
 * @property {boolean} loginDesativado
 * @property {VistaAuth|null} auth filled only when logged in
 * @property {string} abaAtiva
 */

export const ROTULO_MODO_LIVRE = '— Modo livre (sem personalização) —';
export const ROTULO_TODAS_UNIDADES = 'Todas as unidades';
export const ROTULO_MONITOR_PADRAO = 'Padrão';

const vazio = (v) => v === null || v === undefined || v === '';
const registros = (lista) => (Array.isArray(lista) ? lista.filter((x) => x && typeof x === 'object') : []);

/**
 * Index of the entry whose value equals `valor`; the first entry when `valor`
 * is none; -1 (no entry selected) when a stored value is not in the list.
 * @param {Opcao[]} opcoes
 * @param {unknown} valor
 */
export function indiceSelecionado(opcoes, valor) {
  if (vazio(valor)) return 0;
  return opcoes.findIndex((o) => o.value === String(valor));
}

/**
 * Selection of a list whose choice is read only when saving (unit, monitor):
 * the operator's unsaved choice while it is still offered, else the stored value.
 * @param {Opcao[]} opcoes
 * @param {string|null|undefined} pendente
 * @param {unknown} guardado
 */
export function indiceComPendente(opcoes, pendente, guardado) {
  if (pendente !== null && pendente !== undefined) {
    const i = opcoes.findIndex((o) => o.value === pendente);
    if (i >= 0) return i;
  }
  return indiceSelecionado(opcoes, guardado);
}

/** @param {number} n */
export function contagemPaineis(n) {
  if (n >= 2) return `(${n} disponíveis)`;
  if (n === 1) return '(1 disponível)';
  return '';
}

/** @param {number} n */
export function contagemUnidades(n) {
  return n >= 1 ? `(${n})` : '';
}

/**
 * @param {object} s the state record
 * @returns {TipoHintPaineis}
 */
export function tipoHintPaineis(s) {
  if (s.carregandoPaineis) return 'carregando';
  if (s.falhaPaineis) return 'falha';
  if (registros(s.paineisDoCliente).length === 0) return 'vazio';
  if (!vazio(s.config?.painelUrlSlug)) return 'escolhido';
  return 'oculto';
}

/** @param {object} s */
export function listaPaineis(s) {
  const opcoes = [{ value: '', label: ROTULO_MODO_LIVRE }];
  for (const p of registros(s.paineisDoCliente)) {
    const unidade = comoTexto(p.unidade_saude);
    opcoes.push({ value: comoTexto(p.url_slug), label: comoTexto(p.nome) + (unidade ? ` · ${unidade}` : '') });
  }
  return { opcoes, selecionado: indiceSelecionado(opcoes, s.config?.painelUrlSlug), desativado: !!s.carregandoPaineis };
}

/** @param {object} s @param {string|null} [pendente] the unsaved choice */
export function listaUnidades(s, pendente = null) {
  const opcoes = [{ value: '', label: ROTULO_TODAS_UNIDADES }];
  for (const u of registros(s.unidades)) {
    const nome = comoTexto(u.no_unidade_saude);
    opcoes.push({ value: nome, label: nome });
  }
  return { opcoes, selecionado: indiceComPendente(opcoes, pendente, s.config?.unidadeNome), desativado: !!s.carregandoUnidades };
}

/**
 * @param {object} s
 * @param {Template[]} templates the catalogue, in its order
 */
export function listaTemplates(s, templates) {
  const layout = vazio(s.painel?.layout) ? 'HORIZONTAL' : comoTexto(s.painel.layout);
  const opcoes = [{ value: '', label: `— Usar do painel (${layout}) —` }];
  for (const t of templates) opcoes.push({ value: t.id, label: t.nome });
  return { opcoes, selecionado: indiceSelecionado(opcoes, s.config?.templateOverride), desativado: false };
}

/**
 * Monitors the shell reported, each {id, name}; the value is the id the shell
 * knows the display by (the name when it gave no id), the label its name.
 * @param {object} s
 */
export function listaMonitores(s, pendente = null) {
  const opcoes = [{ value: '', label: ROTULO_MONITOR_PADRAO }];
  for (const m of registros(s.monitoresDisponiveis)) {
    const nome = comoTexto(m.name);
    opcoes.push({ value: vazio(m.id) ? nome : comoTexto(m.id), label: nome });
  }
  return { opcoes, selecionado: indiceComPendente(opcoes, pendente, s.config?.monitorId), desativado: false };
}

/**
 * @param {object} s
 * @param {Template[]} templates
 * @param {(id: unknown) => boolean} templateValido
 * @returns {Template|null}
 */
export function hintTemplate(s, templates, templateValido) {
  const override = s.config?.templateOverride;
  if (vazio(override) || !templateValido(override)) return null;
  const id = String(override).toUpperCase();
  return templates.find((t) => t.id === id) ?? null;
}

/**
 * @param {object} s the state record
 * @param {object} ctx
 * @param {string} ctx.apiBase
 * @param {boolean} ctx.logado
 * @param {Template[]} ctx.templates
 * @param {(id: unknown) => boolean} ctx.templateValido
 * @param {{unidade?: string|null, monitor?: string|null}} [ctx.pendentes] unsaved choices
 *   of the unit and monitor lists, kept while the overlay stays open
 * @returns {VistaOverlay}
 */
export function vistaOverlay(s, { apiBase, logado, templates, templateValido, pendentes = {} }) {
  const vista = {
    visivel: !!s.showConfig,
    logado: !!logado,
    ambiente: comoTexto(s.ambiente),
    ambienteUrl: comoTexto(apiBase),
    msgBloqueio: comoTexto(s.msgBloqueio),
    rotuloLogin: s.logando ? 'ENTRANDO...' : 'ENTRAR',
    loginDesativado: !!s.logando,
    auth: null,
    abaAtiva: comoTexto(s.activeTab),
  };
  if (logado) {
    const nPaineis = registros(s.paineisDoCliente).length;
    vista.auth = {
      slug: comoTexto(s.config?.slug),
      paineis: listaPaineis(s),
      hintPaineis: tipoHintPaineis(s),
      contagemPaineis: contagemPaineis(nPaineis),
      unidades: listaUnidades(s, pendentes.unidade),
      contagemUnidades: contagemUnidades(registros(s.unidades).length),
      carregandoUnidades: !!s.carregandoUnidades,
      falhaUnidades: !s.carregandoUnidades && !!s.falhaUnidades,
      templates: listaTemplates(s, templates),
      hintTemplate: hintTemplate(s, templates, templateValido),
      monitores: listaMonitores(s, pendentes.monitor),
    };
  }
  return vista;
}

/**
 * The value a list hands to saving: none when it is empty or nothing is selected.
 * @param {string} valor
 * @returns {string|null}
 */
export function valorOuNenhum(valor) {
  return vazio(valor) ? null : valor;
}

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
 * @property {boolean} avisoSenha the password could not be stored and lasts until a restart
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
export const MARCA_NAO_CONFIRMADO = '(não confirmado)';
export const AVISO_SENHA_NAO_GUARDADA = '⚠️ A senha não pôde ser guardada neste computador: ela vale só até o painel reiniciar.';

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

/**
 * A stored choice that the list cannot confirm, because the list holds
 * nothing (it failed to load, or could not be asked for without the
 * password), stays offered as an entry of its own, marked, so that it stays
 * selected and saving keeps it. A list that did load and lacks the value
 * leaves it out, as before.
 * @param {Opcao[]} opcoes the list's entries, the fixed first one included
 * @param {number} carregados how many entries came from the list's source
 * @param {unknown} guardado the stored value
 * @returns {Opcao[]}
 */
export function comEscolhaNaoConfirmada(opcoes, carregados, guardado) {
  if (carregados > 0 || vazio(guardado)) return opcoes;
  const valor = comoTexto(guardado);
  if (valor === '') return opcoes;
  return [...opcoes, { value: valor, label: `${valor} ${MARCA_NAO_CONFIRMADO}` }];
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
  const paineis = registros(s.paineisDoCliente);
  const base = [{ value: '', label: ROTULO_MODO_LIVRE }];
  for (const p of paineis) {
    const unidade = comoTexto(p.unidade_saude);
    base.push({ value: comoTexto(p.url_slug), label: comoTexto(p.nome) + (unidade ? ` · ${unidade}` : '') });
  }
  const opcoes = comEscolhaNaoConfirmada(base, paineis.length, s.config?.painelUrlSlug);
  return { opcoes, selecionado: indiceSelecionado(opcoes, s.config?.painelUrlSlug), desativado: !!s.carregandoPaineis };
}

/** @param {object} s @param {string|null} [pendente] the unsaved choice */
export function listaUnidades(s, pendente = null) {
  const unidades = registros(s.unidades);
  const base = [{ value: '', label: ROTULO_TODAS_UNIDADES }];
  for (const u of unidades) {
    const nome = comoTexto(u.no_unidade_saude);
    base.push({ value: nome, label: nome });
  }
  const opcoes = comEscolhaNaoConfirmada(base, unidades.length, s.config?.unidadeNome);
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
  const monitores = registros(s.monitoresDisponiveis);
  const base = [{ value: '', label: ROTULO_MONITOR_PADRAO }];
  for (const m of monitores) {
    const nome = comoTexto(m.name);
    base.push({ value: vazio(m.id) ? nome : comoTexto(m.id), label: nome });
  }
  const opcoes = comEscolhaNaoConfirmada(base, monitores.length, s.config?.monitorId);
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
      avisoSenha: s.senhaGuardada === false && !vazio(s.config?.pass),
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

// Preset settings handed over by the shell from the TV's settings file
// (ambiente, cliente, painel, unidade, template, monitor; never a password).
// No DOM access.
import { configVazia, preenchido } from './config.js';
import { templateValido } from './grid.js';
import { AMBIENTES_TV } from './ambiente.js';
// The keys come from the list the shell's preset file reader and the Windows
// policy template read too (a declaration shared with them, not code).
import CONTRATO_PRESET from '../plataforma/contrato-preset.json' with { type: 'json' };

/** The preset's keys. */
export const CHAVES_PRESET = Object.freeze([...CONTRATO_PRESET.chaves]);

/**
 * The preset's usable members: non-empty texts of the known keys, a known
 * environment and template; null when nothing is left.
 * @param {unknown} valor
 * @returns {{ambiente?: string, cliente?: string, painel?: string, unidade?: string,
 *   template?: string, monitor?: string}|null}
 */
export function lerPreset(valor) {
  if (!valor || typeof valor !== 'object' || Array.isArray(valor)) return null;
  const preset = {};
  for (const chave of CHAVES_PRESET) {
    const v = valor[chave];
    if (typeof v === 'string' && v !== '') preset[chave] = v;
  }
  if (preset.ambiente !== undefined && !Object.prototype.hasOwnProperty.call(AMBIENTES_TV, preset.ambiente)) {
    delete preset.ambiente;
  }
  if (preset.template !== undefined) {
    if (templateValido(preset.template)) preset.template = preset.template.toUpperCase();
    else delete preset.template;
  }
  return Object.keys(preset).length > 0 ? preset : null;
}

/**
 * The settings record an operator who chose the preset's values would have
 * saved: tenant and panel by slug, unit, template and monitor; no login.
 * @param {NonNullable<ReturnType<typeof lerPreset>>} preset
 */
export function configDoPreset(preset) {
  const config = configVazia();
  config.slug = preset.cliente ?? null;
  config.painelUrlSlug = preset.painel ?? null;
  config.unidadeNome = preset.unidade ?? null;
  config.monitorId = preset.monitor ?? null;
  if (preset.template !== undefined) config.templateOverride = preset.template;
  return config;
}

/**
 * Whether the preset takes the place of the stored settings: only when none
 * are stored (no record, or one without a tenant).
 * @param {object} armazenada the settings record as read from storage
 */
export function presetSeAplica(preset, armazenada) {
  return preset !== null && !preenchido(armazenada?.slug);
}

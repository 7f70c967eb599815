// The TV's preset settings (panel/lib/preset.js): applied and stored at a
// start with no stored settings, and again after logging out, exactly as if
// an operator had chosen those values.
import { configDoPreset, presetSeAplica } from '../lib/preset.js';
import { formaArmazenada, lerConfigArmazenada } from '../lib/config.js';
import { CHAVE_AMBIENTE } from '../lib/ambiente.js';
import * as armazenamento from '../plataforma/armazenamento.js';

export const LOG_PRESET = 'Configuração inicial do arquivo de configuração do sistema aplicada';

/**
 * Stores the preset as the settings record (and its environment) when the
 * storage holds no settings. Runs at load, before anything reads the storage.
 * @param {ReturnType<import('../lib/preset.js').lerPreset>} preset
 * @param {string} chave the settings record's storage key
 * @returns {boolean} whether the preset was stored
 */
export function guardarPresetSeVazio(preset, chave) {
  if (!presetSeAplica(preset, lerConfigArmazenada(armazenamento.ler(chave)).config)) return false;
  return guardarPreset(preset, chave);
}

/** Stores the preset's settings record and environment, unconditionally. */
export function guardarPreset(preset, chave) {
  if (preset.ambiente) armazenamento.gravar(CHAVE_AMBIENTE, preset.ambiente);
  return armazenamento.gravar(chave, formaArmazenada(configDoPreset(preset)));
}

/**
 * After logging out: the preset's settings again, stored, and its panel
 * shown when it names a tenant and a panel.
 * @param {object} deps
 * @param {object} deps.estado the controller's state record
 * @param {ReturnType<import('../lib/preset.js').lerPreset>} deps.preset
 * @param {string} deps.chave the settings record's storage key
 * @param {(ambiente: string) => void} deps.fixarAmbiente stores the environment and moves both endpoints to it
 * @param {ReturnType<typeof import('./carregadores.js').criarCarregadores>} deps.carregadores
 * @param {{atualizar: () => Promise<unknown>}} deps.atualizacao the refresh
 * @param {ReturnType<typeof import('./mudancas.js').criarMudancas>} deps.mudar the state changes
 * @param {ReturnType<typeof import('./log.js').criarLog>} deps.log
 */
export async function voltarAoPreset({ estado: s, preset, chave, fixarAmbiente, carregadores, atualizacao, mudar, log }) {
  if (!preset) return;
  guardarPreset(preset, chave);
  s.config = configDoPreset(preset);
  if (preset.ambiente) {
    s.ambiente = preset.ambiente;
    fixarAmbiente(preset.ambiente);
  }
  log.addLog('CONFIG', LOG_PRESET, 'info');
  const c = s.config;
  if (c.slug && c.painelUrlSlug) await carregadores.carregarPainelConfig();
  if (c.slug) {
    await carregadores.carregarUnidades(c.slug);
    await atualizacao.atualizar();
  }
  mudar.tudo();
}

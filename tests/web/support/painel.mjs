// The browser tests' one way into the panel's state. Tests and benchmarks read
// and set the panel through these named helpers, never through the state
// record's members, so a change to the state's shape is mended here alone.
//
// In the page (evaluate, waitForFunction) the opener installs
// `globalThis.__painel`; from the test, the functions below ask it.

/**
 * Init script, installed by the opener on every page: `globalThis.__painel`.
 * Each read gives the panel's live value (a record read may be changed in
 * place, as the operator's lists do).
 */
export function scriptPainel() {
  return [() => {
    const s = () => globalThis.PAINEL.state;
    globalThis.__painel = {
      /** The settings record: slug, user, pass, painelUrlSlug, unidadeNome, templateOverride, monitorId. */
      config: () => s().config,
      /** The panel configuration in force. */
      painel: () => s().painel,
      /** The sync indicator's state: 'aguardando', 'sincronizando', 'ok' or 'erro'. */
      sync: () => s().statusSync,
      /** The log's entries, newest first; only one area's when given. */
      logs: (area) => (area === undefined ? s().logs : s().logs.filter((l) => l.area === area)),
      /** The attendance records of the last refresh. */
      atendimentos: () => s().pacientes,
      /** The environment key in force. */
      ambiente: () => s().ambiente,
      /** The clock's last tick, milliseconds since the epoch. */
      agora: () => s().agoraTs,
      /** What the last load of the panel configuration did. */
      cargaPainel: () => s().cargaPainel,
      /** The settings overlay. */
      overlay: () => ({
        aberto: s().showConfig,
        aba: s().activeTab,
        bloqueio: s().msgBloqueio,
        logando: s().logando,
        carregandoUnidades: s().carregandoUnidades,
        carregandoPaineis: s().carregandoPaineis,
        testandoApi: s().testandoApi,
        unidades: s().unidades,
        paineis: s().paineisDoCliente,
      }),
      /** Sets what the overlay's lists offer. @param {{unidades?: object[], paineis?: object[]}} listas */
      oferecer: ({ unidades, paineis }) => {
        if (unidades !== undefined) s().unidades = unidades;
        if (paineis !== undefined) s().paineisDoCliente = paineis;
      },
      /** Calls: waiting for announcement, the history (newest first), the current one, whether it is spoken. */
      chamadas: () => ({
        fila: s().filaAudio,
        historico: s().ultimosChamados,
        maisRecente: s().chamadaMaisRecente,
        falando: s().estaFalando,
      }),
      /** The voice rules loaded. */
      voz: () => ({ regras: s().vozCboRegras }),
      /** Sets what the operator sees of the overlay: open, the tab shown, the blocking message. */
      mudarOverlay: ({ aberto, aba, bloqueio }) => {
        if (aberto !== undefined) s().showConfig = aberto;
        if (aba !== undefined) s().activeTab = aba;
        if (bloqueio !== undefined) s().msgBloqueio = bloqueio;
      },
      /** Sets the environment key, as the environment list does before it is applied. */
      mudarAmbiente: (ambiente) => { s().ambiente = ambiente; },
      /**
       * Stages what the regions draw from, by the readers' names: `config` and
       * `painel` are merged into the records in force, the others replaced.
       * @param {{config?: object, painel?: object, sync?: string, atendimentos?: object[], agora?: number,
       *   historico?: object[], chamada?: object|null, falando?: boolean, ultimaAtualizacao?: string|null}} cena
       */
      encenar: (cena) => {
        const campos = {
          sync: 'statusSync', atendimentos: 'pacientes', agora: 'agoraTs', historico: 'ultimosChamados',
          chamada: 'chamadaMaisRecente', falando: 'estaFalando', ultimaAtualizacao: 'ultimaAtualizacao',
        };
        for (const [k, v] of Object.entries(cena)) {
          if (k === 'config' || k === 'painel') Object.assign(s()[k], v);
          else if (k in campos) s()[campos[k]] = v;
          else throw new Error(`not a scene member: ${k}`);
        }
      },
      /**
       * Puts hostile records in place of the settings record (`config`) or the
       * announcement queue (`filaAudio`), for the tests of faults.
       * @param {{config?: object, filaAudio?: object}} registros
       */
      corromper: ({ config, filaAudio }) => {
        if (config !== undefined) s().config = config;
        if (filaAudio !== undefined) s().filaAudio = filaAudio;
      },
      /** The sound: whether the chime found no audio output. */
      som: () => ({ indisponivel: s().somIndisponivel }),
      /** The panel's periodic timers. */
      timers: () => s()._timers,
    };
  }];
}

/** @typedef {import('playwright-core').Page} Pagina */

/** The settings record, as a copy. @param {Pagina} pagina */
export const lerConfig = (pagina) => pagina.evaluate(() => globalThis.__painel.config());

/** Changes members of the settings record. @param {Pagina} pagina @param {object} campos */
export const mudarConfig = (pagina, campos) => pagina.evaluate((c) => { Object.assign(globalThis.__painel.config(), c); }, campos);

/** The panel configuration in force, as a copy. @param {Pagina} pagina */
export const lerPainel = (pagina) => pagina.evaluate(() => globalThis.__painel.painel());

/** Changes members of the panel configuration in force. @param {Pagina} pagina @param {object} campos */
export const mudarPainel = (pagina, campos) => pagina.evaluate((c) => { Object.assign(globalThis.__painel.painel(), c); }, campos);

/** The sync indicator's state. @param {Pagina} pagina */
export const lerSync = (pagina) => pagina.evaluate(() => globalThis.__painel.sync());

/** The log's entries, newest first; one area's when given. @param {Pagina} pagina @param {string} [area] */
export const lerLogs = (pagina, area) => pagina.evaluate((a) => globalThis.__painel.logs(a ?? undefined), area ?? null);

/** The settings overlay's state. @param {Pagina} pagina */
export const lerOverlay = (pagina) => pagina.evaluate(() => globalThis.__painel.overlay());

/** The waiting queue on screen: the cards' attendance ids, in order. @param {Pagina} pagina */
export const filaNaTela = (pagina) => pagina.evaluate(() => [...document.querySelectorAll('#scroll-fila [data-id]')].map((e) => e.dataset.id));

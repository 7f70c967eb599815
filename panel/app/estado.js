// The state record of the controller: everything the panel keeps in memory.

/**
 * @param {{config: object, painel: object, ambiente: string, agoraTs: number}} inicio
 *   the settings record read at load, a fresh copy of the panel defaults,
 *   the environment key and the moment of loading
 */
export function criarEstado({ config, painel, ambiente, agoraTs }) {
  return {
    config,
    showConfig: false,
    msgBloqueio: '',
    unidades: [],
    paineisDoCliente: [],
    painel,
    cargaPainel: null,
    pacientes: [],
    ultimosChamados: [],
    chamadaMaisRecente: null,
    monitoresDisponiveis: [],
    agoraTs,
    ultimaAtualizacao: '—',
    // The moment of the last refresh that chose a source, and the kind and
    // moment of the last one that found none (for the shell's status check).
    ultimaAtualizacaoTs: null,
    ultimoErroSync: null,
    statusSync: 'aguardando',
    filaAudio: [],
    estaFalando: false,
    // True while announcements cannot be heard (no audio output, the voice or
    // the chime failed); shown in the diagnosis.
    somIndisponivel: false,
    ambiente,
    logando: false,
    // Whether the password in memory is also in the protected store: true,
    // false (the store failed or is unavailable: it lasts until a restart),
    // or null (not stored yet, or no password).
    senhaGuardada: null,
    carregandoUnidades: false,
    carregandoPaineis: false,
    falhaUnidades: false,
    falhaPaineis: false,
    activeTab: 'config',
    logs: [],
    testandoApi: false,
    ultimoTesteApi: null,
    vozCboRegras: [],
    _vozCboUltimaCarga: 0,
    _cacheStatus: new Map(),
    _timers: {},
  };
}

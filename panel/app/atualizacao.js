// The refresh: the road from the cloud's attendance sources to the screen.
// The sources are asked one after the other, the richest answer is chosen,
// handed to call detection and put into the state, and the regions that show
// it are marked for the next draw. The parts of the panel it acts through are
// handed in by name (app/painel.js).
import { fontesEmOrdem, percorrerFontes } from '../lib/fontes.js';
import {
  ORIGEM_NOVA, ORIGEM_LEGADA, MSG_FALHA_SYNC,
  candidatoCanonico, candidatoSincronizados, precisaLegado, ordenarCandidatos, linhaSync,
} from '../lib/atendimentos.js';
import { textoHora } from '../lib/datas.js';
import { rodarPasso } from '../lib/passo.js';
import { tipoDeFalha } from '../lib/resumo-painel.js';
import { ehFalhaDeTransporte } from '../lib/http.js';

/**
 * How many refreshes may be under way at once while the cloud is answering.
 * Each holds whole attendance lists (a big city's day is tens of megabytes),
 * read and parsed on the page's one thread over the browser's few connections
 * to one host, so when answers take longer than the interval, new ticks wait
 * instead of queueing behind them. While no refresh holds an answer the cloud
 * is silent or holding requests, and waiting costs nothing: no tick is held
 * back, so a cloud that recovers is refreshed at the next tick.
 */
export const MAX_EM_CURSO = 2;

/**
 * @param {{
 *   estado: object,
 *   rede: {pedir: (url: string, corpo: object, opcoes?: {signal?: AbortSignal}) => Promise<unknown>,
 *     enderecos: {nova: () => string, legada: () => string}},
 *   voz: {carregarRegrasVozCbo: () => unknown},
 *   anunciador: {detectar: (dados: object[]) => void},
 *   fila: {filaDoEstado: () => {fila: object[]}},
 *   log: ReturnType<typeof import('./log.js').criarLog>,
 *   mudar: ReturnType<typeof import('./mudancas.js').criarMudancas>,
 * }} deps the controller's state record; the network (requests never reject, at the endpoints in force);
 *   the voice rules, call detection, the queue as shown and the log it calls; the state changes it makes
 *   (each marks what it redraws)
 */
export function criarAtualizacao({ estado: st, rede, voz, anunciador, fila, log, mudar }) {
  // Refreshes may overlap (the timer does not wait); each is numbered when it
  // starts, and one that ends after a newer one has been applied is dropped:
  // applying it would roll the queue back and put old statuses back into
  // call detection, which would call again.
  const seq = { iniciada: 0, aplicada: 0 };
  // Refreshes under way, those holding answers, the most under way at once,
  // ticks let pass for want of a slot, and overtaken refreshes dropped.
  const voo = { emCurso: 0, comRespostas: 0, maximo: 0, adiadas: 0, descartadas: 0 };
  // The refreshes under way, each with the switch that lets go of its open
  // request once a newer refresh is applied: at a big city's size an answer
  // is tens of megabytes, and reading one that will be dropped keeps the
  // page's thread and the browser's connections from the newer refreshes.
  const abertas = new Set();

  // A step that belongs to another part of the panel: its failure must not stop the refresh.
  const protegido = (nome, passo) => rodarPasso(passo, (e) => console.error(`${nome} falhou:`, e));

  /** One refresh; nothing to do before a tenant is chosen, or while enough are under way. */
  async function atualizar() {
    const slug = st.config?.slug;
    if (!slug) return;
    if (voo.comRespostas > 0 && voo.emCurso >= MAX_EM_CURSO) {
      voo.adiadas++;
      return;
    }
    const numero = ++seq.iniciada;
    voo.maximo = Math.max(voo.maximo, ++voo.emCurso);
    const vez = { numero, comRespostas: false, largar: new AbortController() };
    abertas.add(vez);
    try {
      protegido('carregarRegrasVozCbo', () => voz.carregarRegrasVozCbo());
      mudar.sync({ statusSync: 'sincronizando' });

      const respostas = [];
      const candidatos = await buscarCandidatos(slug, respostas, vez);

      if (ultrapassada(numero)) {
        // Neither a success nor a failure: a newer answer is already on screen.
        voo.descartadas++;
        return;
      }
      seq.aplicada = numero;
      largarUltrapassadas();
      aplicar(candidatos);
      if (candidatos.length === 0) st.ultimoErroSync = { tipo: tipoDeFalha(respostas), em: Date.now() };
    } finally {
      abertas.delete(vez);
      voo.emCurso--;
      if (vez.comRespostas) voo.comRespostas--;
    }
  }

  /** A newer refresh has been applied since refresh `numero` started. */
  const ultrapassada = (numero) => numero < seq.aplicada;

  /** Lets go of the open requests of the refreshes the one just applied has overtaken. */
  function largarUltrapassadas() {
    for (const vez of abertas) if (ultrapassada(vez.numero)) vez.largar.abort();
  }

  /**
   * Asks the sources in order and returns every usable answer.
   * @param {string} slug
   * @param {unknown[]} [respostas] receives every answer, for the kind of a failure
   * @param {{numero: number, comRespostas: boolean, largar?: AbortController}} [vez] the refresh asking: it
   *   counts as holding answers from the cloud's first one, and stops asking (and reading) once overtaken
   * @returns {Promise<import('../lib/atendimentos.js').Candidato[]>}
   */
  async function buscarCandidatos(slug, respostas = [], vez = { numero: Infinity, comRespostas: true }) {
    // The requests never fail; this guard only keeps a fault elsewhere from
    // leaving the refresh half done.
    const pedir = async (url, corpo) => {
      try {
        const r = await rede.pedir(url, corpo, { signal: vez.largar?.signal });
        respostas.push(r);
        if (!vez.comRespostas && !ehFalhaDeTransporte(r)) {
          vez.comRespostas = true;
          voo.comRespostas++;
        }
        return r;
      } catch (e) {
        console.error('httpPost falhou:', e);
        return null;
      }
    };
    const leituras = [(r) => candidatoCanonico(r, ORIGEM_NOVA), (r) => candidatoSincronizados(r), (r) => candidatoCanonico(r, ORIGEM_LEGADA)];
    const lidos = await percorrerFontes(fontesEmOrdem(slug, 'ATENDIMENTOS'), {
      pedir: (f) => pedir(rede.enderecos[f.endpoint](), f.corpo),
      ler: (r, i) => leituras[i](r),
      // Both sources of the current endpoint are always asked; the legacy one
      // only when neither has a single attendance. An overtaken refresh asks
      // nothing more: its answers would be dropped.
      seguir: (lidos) => !ultrapassada(vez.numero) && (lidos.length < 2 || precisaLegado(lidos.filter(Boolean))),
    });
    return lidos.filter(Boolean);
  }

  /**
   * Applies a refresh's outcome to the state, logs it and re-renders.
   * @param {import('../lib/atendimentos.js').Candidato[]} candidatos
   */
  function aplicar(candidatos) {
    if (candidatos.length > 0) {
      const ordenados = ordenarCandidatos(candidatos);
      const escolhido = ordenados[0];
      // Detection compares with what it saw before, so it runs while
      // `pacientes` still holds the previous list.
      protegido('detectarNovasChamadas', () => anunciador.detectar(escolhido.dados));
      mudar.dados({
        pacientes: escolhido.dados, ultimaAtualizacao: textoHora(Date.now()), ultimaAtualizacaoTs: Date.now(), statusSync: 'ok',
      });
      const { msg, tipo } = linhaSync(ordenados, fila.filaDoEstado().fila.length);
      protegido('addLog', () => log.addLog('SYNC', msg, tipo));
    } else {
      mudar.dados({ statusSync: 'erro' });
      protegido('addLog', () => log.addLog('SYNC', MSG_FALHA_SYNC, 'error'));
    }
  }

  /**
   * How many refreshes have started, and the number of the last one applied
   * (an overtaken refresh is never applied): the panel has settled when they
   * agree. `voo` tells how refreshes overlap.
   * @returns {{iniciadas: number, aplicada: number, voo: typeof voo}}
   */
  function contagem() {
    return { iniciadas: seq.iniciada, aplicada: seq.aplicada, voo: { ...voo } };
  }

  return { atualizar, aplicar, contagem, seq };
}

// The announcer wired with fakes: a refresh's calls go through the queue to
// the chime, overlay, voice, history and upload, and a failing effect never
// keeps an announcement from ending.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { criarAnunciador, ATRASO_VOZ_MS, FECHAMENTO_MS } from '../../panel/app/anunciador.js';
import { criarEstado } from '../../panel/app/estado.js';

const INICIO = Date.UTC(2026, 11, 15, 12, 0, 0);

/** A manual clock: timers run only when `avancar` passes their moment. */
function relogioManual() {
  let agora = INICIO;
  let proximo = 1;
  const timers = new Map();
  return {
    agora: () => agora,
    setTimeout(fn, ms) {
      timers.set(proximo, { fn, em: agora + ms });
      return proximo++;
    },
    clearTimeout: (id) => timers.delete(id),
    async avancar(ms) {
      const fim = agora + ms;
      for (;;) {
        await new Promise((ok) => setImmediate(ok));
        const [id, t] = [...timers].filter(([, x]) => x.em <= fim).sort((a, b) => a[1].em - b[1].em)[0] ?? [];
        if (id === undefined) break;
        timers.delete(id);
        agora = t.em;
        t.fn();
      }
      agora = fim;
    },
  };
}

/**
 * An announcer over a fresh state, every effect recorded in `feitos` in call
 * order; `falhas` names effects that throw, `fala` answers each speech request.
 */
function montar({ falhas = [], fala = () => Promise.resolve() } = {}) {
  const estado = criarEstado({ config: { slug: 'demo', user: 'op', pass: 's' }, painel: { unidade_saude: 'UBS Centro' }, ambiente: 'prod', agoraTs: INICIO });
  const feitos = [];
  const avisos = [];
  const relogio = relogioManual();
  const efeito = (nome, resposta) => (...args) => {
    feitos.push([nome, ...args]);
    if (falhas.includes(nome)) throw new Error(`${nome} quebrado`);
    return resposta?.(...args);
  };
  const efeitos = {
    log: efeito('log'),
    renderChamada: efeito('renderChamada'),
    renderHistorico: efeito('renderHistorico'),
    mostrarOverlay: efeito('mostrarOverlay'),
    ocultarOverlay: efeito('ocultarOverlay'),
    mutarVideo: efeito('mutarVideo'),
    tocarChime: efeito('tocarChime'),
    falar: efeito('falar', fala),
    pararFala: efeito('pararFala'),
    enviarHistorico: efeito('enviarHistorico', () => Promise.reject(new Error('offline'))),
    guardarEstados: efeito('guardarEstados'),
    relogio,
    consola: { error: (...a) => avisos.push(a.join(' ')), warn: (...a) => avisos.push(a.join(' ')) },
  };
  return { anunciador: criarAnunciador({ estado, efeitos }), estado, feitos, avisos, relogio };
}

const nomes = (feitos) => feitos.map(([n]) => n);
const at = (id, status) => ({ id_atendimento: id, status_atendimento: status, nome_paciente: `Paciente ${id}`, tipo_atendimento: 'CRM' });

test('a detected call is queued, made current and announced to its end', async () => {
  const { anunciador, estado, feitos, avisos, relogio } = montar();
  anunciador.detectar([at(1, 'EM ATENDIMENTO'), at(2, 'AGUARDANDO')]);
  assert.deepEqual(estado.filaAudio.map((i) => i.nome_paciente), ['Paciente 1']);
  // The full name in the panel's log, the initials only on the console.
  assert.deepEqual(feitos, [
    ['guardarEstados', { 2: 'AGUARDANDO' }],
    ['log', 'CHAMADA', '📢 Paciente 1 → Consultório Médico', 'success', '📢 P. 1. → Consultório Médico'],
  ]);
  feitos.length = 0;

  anunciador.processarFila();
  assert.equal(estado.chamadaMaisRecente.nome_paciente, 'Paciente 1');
  assert.equal(estado.estaFalando, true);
  assert.deepEqual(estado.ultimosChamados.map((e) => [e.nome_paciente, e.ts]), [['Paciente 1', INICIO]]);
  // The current call is rendered once, already marked as speaking.
  assert.deepEqual(nomes(feitos), ['guardarEstados', 'enviarHistorico', 'renderHistorico', 'renderChamada', 'mostrarOverlay', 'mutarVideo', 'tocarChime']);
  assert.deepEqual(feitos[0], ['guardarEstados', { 1: 'EM ATENDIMENTO' }]);
  assert.equal(feitos[1][1].tipo_dado, 'HISTORICO_UBS_CENTRO');
  assert.deepEqual(feitos[4][1], { nome: 'Paciente 1', destino: 'Consultório Médico', profissional: '', cbo: 'CRM' });
  // While the announcement runs, a tick takes nothing.
  anunciador.detectar([at(3, 'EM ESCUTA')]);
  anunciador.processarFila();
  assert.equal(estado.filaAudio.length, 1);
  feitos.length = 0;

  await relogio.avancar(ATRASO_VOZ_MS);
  assert.deepEqual(feitos, [['falar', { texto: 'Atenção paciente Paciente 1. Por favor, comparecer ao Consultório Médico.', idioma: 'pt-BR', taxa: 0.95 }]]);
  await relogio.avancar(FECHAMENTO_MS - 1);
  assert.equal(estado.estaFalando, true);
  await relogio.avancar(1);
  assert.equal(estado.estaFalando, false);
  assert.deepEqual(feitos.slice(1), [['ocultarOverlay'], ['mutarVideo', false], ['renderChamada']]);
  assert.deepEqual(avisos, []);

  anunciador.processarFila();
  assert.equal(estado.chamadaMaisRecente.nome_paciente, 'Paciente 3');
});

test('failing effects are logged and the announcement still ends', async () => {
  // [case, failing effects, speech answer, moment the announcement ends, console lines]
  const casos = [
    ['voice reports an error', [], () => Promise.reject(new Error('sem voz')), ATRASO_VOZ_MS + FECHAMENTO_MS,
      ['Falha na síntese de fala: sem voz']],
    ['voice throws, overlay and render break', ['falar', 'mostrarOverlay', 'renderChamada'], undefined, ATRASO_VOZ_MS + FECHAMENTO_MS,
      ['anúncio: renderChamadaAtual falhou:', 'anúncio: overlay falhou:', 'Falha na síntese de fala: falar quebrado', 'anúncio: renderChamadaAtual falhou:']],
    ['voice never reports its end', [], () => new Promise(() => {}), ATRASO_VOZ_MS + 4000 + 150 * 73 + FECHAMENTO_MS,
      ['Fim da fala não informado após 14950 ms; encerrando a chamada.']],
  ];
  for (const [caso, falhas, fala, fim, esperado] of casos) {
    const { anunciador, estado, feitos, avisos, relogio } = montar({ falhas, fala });
    anunciador.detectar([at(1, 'EM ATENDIMENTO')]);
    anunciador.processarFila();
    await relogio.avancar(fim - 1);
    assert.equal(estado.estaFalando, true, caso);
    await relogio.avancar(1);
    assert.equal(estado.estaFalando, false, caso);
    assert.ok(feitos.some(([n, v]) => n === 'mutarVideo' && v === false), caso);
    assert.deepEqual(avisos.map((l) => l.replace(/ Error: .*$/, '')), esperado, caso);
    assert.equal(feitos.some(([n]) => n === 'pararFala'), caso === 'voice never reports its end', caso);
    // The failed upload is dropped quietly; the queue moves on.
    anunciador.detectar([at(2, 'EM ATENDIMENTO')]);
    anunciador.processarFila();
    assert.equal(estado.chamadaMaisRecente.nome_paciente, 'Paciente 2', caso);
  }
});

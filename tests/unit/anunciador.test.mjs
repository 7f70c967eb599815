// The announcement road through the controller the page builds, with only
// the cloud, the host (chime, voice) and the document's elements standing in:
// a refresh's calls go through the queue to the chime, overlay, voice,
// history and upload, and a failing step never keeps an announcement from
// ending.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ATRASO_VOZ_MS, FECHAMENTO_MS } from '../../panel/app/anunciador.js';
import { criarEstado } from '../../panel/app/estado.js';
import { montarSemPagina } from './support/painel-montado.mjs';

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
 * The controller over a fresh state, on a manual clock, as the shell's
 * document. `falhas` names steps that throw (`falar`, `overlay`,
 * `renderChamada`); `fala` answers each speech request. The upload fails.
 */
function montar({ falhas = [], fala = () => Promise.resolve() } = {}) {
  const estado = criarEstado({
    config: { slug: 'demo', user: 'op', pass: 's' }, painel: { unidade_saude: 'UBS Centro', som_transmissao: 1 }, ambiente: 'prod', agoraTs: INICIO,
  });
  const relogio = relogioManual();
  const antes = { setTimeout: globalThis.setTimeout, clearTimeout: globalThis.clearTimeout, agora: Date.now };
  Object.assign(globalThis, { setTimeout: relogio.setTimeout, clearTimeout: relogio.clearTimeout });
  Date.now = relogio.agora;
  const envios = [];
  const m = montarSemPagina({
    estado,
    shell: true,
    quebrados: falhas.includes('overlay') ? ['cf-nome'] : [],
    nuvem: (_url, corpo) => {
      envios.push(corpo);
      return Promise.reject(new Error('offline'));
    },
    plataforma: {
      falar: (pedido) => {
        m.passos.push(`falar ${JSON.stringify(pedido)}`);
        if (falhas.includes('falar')) throw new Error('falar quebrado');
        return fala(pedido);
      },
    },
  });
  // The current call as drawn: whether it is already marked as speaking.
  m.desenhos.chamada = () => {
    m.passos.push(`desenho chamada${estado.estaFalando ? ' falando' : ''}`);
    if (falhas.includes('renderChamada')) throw new Error('renderChamada quebrado');
  };
  // The call overlay is drawn into the document's elements by its own renderer.
  m.desenhos.anuncio = (parte, renderizador) => {
    m.passos.push('desenho anuncio');
    return renderizador();
  };
  const video = { muted: false };
  m.documento.getElementById('video-container').conteudo = { video: [video] };
  const desmontar = () => {
    m.desmontar();
    Object.assign(globalThis, { setTimeout: antes.setTimeout, clearTimeout: antes.clearTimeout });
    Date.now = antes.agora;
  };
  const overlay = () => {
    const el = (id) => m.documento.getElementById(id);
    return { ativo: el('chamada-fullscreen').classList.contains('ativo'), nome: el('cf-nome').textContent, destino: el('cf-destino').textContent };
  };
  return { ...m, estado, relogio, envios, video, overlay, desmontar };
}

/** What was done since `desde`, in order: every step but the log tab's draws. */
const desde = (passos, n) => passos.slice(n).filter((p) => p !== 'desenho logs');
const at = (id, status) => ({ id_atendimento: id, status_atendimento: status, nome_paciente: `Paciente ${id}`, tipo_atendimento: 'CRM' });

test('a detected call is queued, made current and announced to its end', async (t) => {
  const { painel, estado, passos, erros, relogio, envios, video, overlay, desenhado, desmontar } = montar();
  t.after(desmontar);
  painel.detectarNovasChamadas([at(1, 'EM ATENDIMENTO'), at(2, 'AGUARDANDO')]);
  await desenhado();
  assert.deepEqual(estado.filaAudio.map((i) => i.nome_paciente), ['Paciente 1']);
  // The full name in the panel's log, the initials only on the console.
  assert.deepEqual(desde(passos, 0), ['aviso chamadas.guardar {"estados":"{\\"2\\":\\"AGUARDANDO\\"}"}', '[CHAMADA] 📢 P. 1. → Consultório Médico']);
  assert.equal(estado.logs[0].msg, '📢 Paciente 1 → Consultório Médico');

  let n = passos.length;
  painel.processarFilaAudio();
  await desenhado();
  assert.equal(estado.chamadaMaisRecente.nome_paciente, 'Paciente 1');
  assert.equal(estado.estaFalando, true);
  assert.deepEqual(estado.ultimosChamados.map((e) => [e.nome_paciente, e.ts]), [['Paciente 1', INICIO]]);
  // The current call is drawn once, already marked as speaking.
  assert.deepEqual(desde(passos, n), [
    'aviso chamadas.guardar {"estados":"{\\"1\\":\\"EM ATENDIMENTO\\"}"}', 'pedido legada sincronizar', 'chime',
    'desenho chamada falando', 'desenho historico', 'desenho anuncio',
  ]);
  assert.equal(envios[0].tipo_dado, 'HISTORICO_UBS_CENTRO');
  assert.deepEqual([overlay(), video.muted], [{ ativo: true, nome: 'Paciente 1', destino: 'Consultório Médico' }, true]);
  // While the announcement runs, a tick takes nothing.
  painel.detectarNovasChamadas([at(3, 'EM ESCUTA')]);
  painel.processarFilaAudio();
  assert.equal(estado.filaAudio.length, 1);

  n = passos.length;
  await relogio.avancar(ATRASO_VOZ_MS);
  assert.deepEqual(desde(passos, n), ['falar {"texto":"Atenção paciente Paciente 1. Por favor, comparecer ao Consultório Médico.","idioma":"pt-BR","taxa":0.95}']);
  await relogio.avancar(FECHAMENTO_MS - 1);
  assert.equal(estado.estaFalando, true);
  await relogio.avancar(1);
  await desenhado();
  assert.equal(estado.estaFalando, false);
  assert.deepEqual([overlay().ativo, video.muted], [false, false], 'the overlay down, the sound back');
  assert.deepEqual(desde(passos, n).slice(1), ['desenho chamada', 'desenho anuncio']);
  assert.deepEqual(erros, []);

  painel.processarFilaAudio();
  assert.equal(estado.chamadaMaisRecente.nome_paciente, 'Paciente 3');
});

test('failing steps are logged and the announcement still ends', async () => {
  // [case, failing steps, speech answer, moment the announcement ends, console lines]
  const casos = [
    ['voice reports an error', [], () => Promise.reject(new Error('sem voz')), ATRASO_VOZ_MS + FECHAMENTO_MS,
      ['Falha na síntese de fala: sem voz']],
    ['voice throws, overlay and render break', ['falar', 'overlay', 'renderChamada'], undefined, ATRASO_VOZ_MS + FECHAMENTO_MS,
      ['renderChamadaAtual falhou:', 'renderAnuncio falhou:', 'Falha na síntese de fala: falar quebrado', 'renderChamadaAtual falhou:']],
    ['voice never reports its end', [], () => new Promise(() => {}), ATRASO_VOZ_MS + 4000 + 150 * 73 + FECHAMENTO_MS,
      ['Fim da fala não informado após 14950 ms; encerrando a chamada.']],
  ];
  for (const [caso, falhas, fala, fim, esperado] of casos) {
    const { painel, estado, passos, erros, relogio, video, desenhado, desmontar } = montar({ falhas, fala });
    try {
      painel.detectarNovasChamadas([at(1, 'EM ATENDIMENTO')]);
      painel.processarFilaAudio();
      await desenhado();
      await relogio.avancar(fim - 1);
      assert.equal(estado.estaFalando, true, caso);
      await relogio.avancar(1);
      await desenhado();
      assert.equal(estado.estaFalando, false, caso);
      assert.equal(video.muted, false, caso);
      assert.deepEqual(erros.map((l) => l.replace(/ Error: .*$/, '')), esperado, caso);
      assert.equal(passos.includes('pararFala'), caso === 'voice never reports its end', caso);
      // The failed upload is dropped quietly; the queue moves on.
      painel.detectarNovasChamadas([at(2, 'EM ATENDIMENTO')]);
      painel.processarFilaAudio();
      assert.equal(estado.chamadaMaisRecente.nome_paciente, 'Paciente 2', caso);
    } finally {
      desmontar();
    }
  }
});

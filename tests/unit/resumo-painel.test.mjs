// What the document tells the shell for status checks: the panel in force,
// the refresh, counts and times; never a patient's name or initials, whatever
// the state holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resumoDoPainel, tipoDeFalha } from '../../panel/lib/resumo-painel.js';

const NOME = 'MARIA APARECIDA DOS SANTOS';

function estadoComPacientes() {
  const chamada = { id_atendimento: '7', nome_paciente: NOME, destino: 'SALA 3', nome_profissional: 'DR JOSÉ', ts: 1765850000000 };
  return {
    ambiente: 'prod',
    config: { slug: 'demo', painelUrlSlug: 'recepcao', user: 'operador', pass: 'segredo', unidadeNome: 'UBS Centro' },
    statusSync: 'ok',
    ultimaAtualizacaoTs: 1765850001234.5,
    ultimoErroSync: { tipo: 'transporte', em: 1765849990000, corpo: NOME },
    pacientes: [{ nome_paciente: NOME }],
    chamadaMaisRecente: chamada,
    ultimosChamados: [chamada],
    filaAudio: [chamada],
    logs: [{ msg: NOME }],
    somIndisponivel: true,
  };
}

test('the report carries the panel in force, the refresh and counts and times only', () => {
  assert.deepEqual(resumoDoPainel(estadoComPacientes(), 12), {
    ambiente: 'prod',
    cliente: 'demo',
    painel: 'recepcao',
    sincronizacao: 'ok',
    ultimaAtualizacao: 1765850001234,
    ultimoErro: { tipo: 'transporte', em: 1765849990000 },
    fila: 12,
    ultimaChamada: 1765850000000,
    somIndisponivel: true,
  });
});

test('no name, no initials, no password, whatever the state holds', () => {
  const texto = JSON.stringify(resumoDoPainel(estadoComPacientes(), 3));
  for (const proibido of [NOME, 'MARIA', 'M.A.', 'MAS', 'DR JOSÉ', 'SALA 3', 'segredo', 'operador', 'UBS Centro']) {
    assert.ok(!texto.includes(proibido), `${proibido} in ${texto}`);
  }
});

test('a panel just started reports nothing yet, and sound absent counts as working', () => {
  assert.deepEqual(resumoDoPainel({ config: {}, statusSync: 'aguardando', ambiente: 'prod' }, 0), {
    ambiente: 'prod',
    cliente: null,
    painel: null,
    sincronizacao: 'aguardando',
    ultimaAtualizacao: null,
    ultimoErro: null,
    fila: 0,
    ultimaChamada: null,
    somIndisponivel: false,
  });
});

test('the kind of a refresh that found nothing', () => {
  const falha = (error) => ({ success: false, error });
  const casos = [
    [[falha('Load failed'), falha('Load failed')], 'transporte'],
    [[falha('sem resposta em 10 s (tempo esgotado)'), falha('Load failed')], 'tempo-esgotado'],
    [[{ success: false, msg: 'slug desconhecido' }, falha('Load failed')], 'resposta'],
    [[{ success: true, dados: [] }], 'resposta'],
    [[], 'resposta'],
  ];
  for (const [respostas, tipo] of casos) assert.equal(tipoDeFalha(respostas), tipo, JSON.stringify(respostas));
});

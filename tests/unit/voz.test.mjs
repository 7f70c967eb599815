// Voice rules, phrase templates and the default announcement phrase.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  acharRegraVoz, aplicarTemplateVoz, frasarComparecimento, fraseAnuncio, regrasValidas, regrasVencidas,
  limiteFalaMs, idiomaFala, contextoVoz, normalizarCategoria, valorFalado, MAX_VALOR_FALADO,
} from '../../panel/lib/voz.js';

const r = (cbo) => ({ cbo, frase: `regra ${cbo}` });

test('matching a rule: whole word first, then substring; accents and case ignored', () => {
  // [case, rules, category, cbo of the expected rule or null]
  const casos = [
    ['CRMV takes CRMV in pass 1 over an earlier CRM', [r('CRM'), r('CRMV')], 'CRMV', 'CRMV'],
    ['CRMV falls to CRM in pass 2', [r('CRM')], 'CRMV', 'CRM'],
    ['pass 1 beats an earlier pass-2 rule', [r('ENF'), r('ENFERMEIRO')], 'Enfermeiro', 'ENFERMEIRO'],
    ['ENFERM matches Técnico de Enfermagem in pass 2', [r('ENFERM')], 'Técnico de Enfermagem', 'ENFERM'],
    ['several words, accents in the rule', [r('TÉCNICO ENFERM')], 'tecnico enfermagem', 'TÉCNICO ENFERM'],
    ['lower-case category, capitalised rule', [r('Coren')], 'coren', 'Coren'],
    ['cedilla removed', [r('ASSISTENCIA')], 'Assistência Social', 'ASSISTENCIA'],
    ['first of two pass-1 rules', [r('MEDICO'), r('CLINICO')], 'MEDICO CLINICO', 'MEDICO'],
    ['blanks around the rule', [r('  CRO ')], 'CRO', '  CRO '],
    ['special characters literal', [r('C.R.M'), r('(CRO)')], 'DR (CRO)', '(CRO)'],
    ['dot is not a wildcard', [r('C.M')], 'CRM', null],
    ['a pattern starting with punctuation needs a word character before it', [r('-X'), r('X')], ' (-X)', 'X'],
    ['... and has one here', [r('-X'), r('A-X')], 'A-X', '-X'],
    ['no match', [r('CRO')], 'CRM', null],
    ['empty category', [r('CRM')], '', null],
    ['blank category', [r('CRM')], '   ', null],
    ['no rules', [], 'CRM', null],
    ['rule with blank cbo is skipped', [{ cbo: '  ', frase: 'x' }, r('CRM')], 'CRM', 'CRM'],
  ];
  for (const [caso, regras, categoria, esperado] of casos) {
    const achada = acharRegraVoz(regras, categoria);
    assert.equal(achada ? achada.cbo : null, esperado, caso);
  }
});

test('normalising a category', () => {
  assert.equal(normalizarCategoria(' Técnico de Enfermagem\n'), 'TECNICO DE ENFERMAGEM');
  assert.equal(normalizarCategoria('Fonoaudióloga Ação'), 'FONOAUDIOLOGA ACAO');
  assert.equal(normalizarCategoria(undefined), '');
});

test('filling a template', () => {
  const ctx = { nome: 'Ana $& Souza $1', destino: 'Sala 2', profissional: 'Dr. Rui', cbo: 'CRM' };
  // [case, template, expected]
  const casos = [
    ['all placeholders', '{nome}, {destino}, {profissional}, {cbo}', 'Ana $& Souza $1, Sala 2, Dr. Rui, CRM'],
    ['any case, line break and double blanks', 'Paciente  {NOME}\n vá à\t{Destino}', 'Paciente Ana $& Souza $1 vá à Sala 2'],
    ['repeated placeholder', '{nome} {nome}', 'Ana $& Souza $1 Ana $& Souza $1'],
    ['no-break space folded', ' Olá\u00a0{nome} ', 'Olá Ana $& Souza $1'],
    ['unknown placeholder stays', '{sala} {nome}', '{sala} Ana $& Souza $1'],
    ['absent template', undefined, ''],
  ];
  for (const [caso, template, esperado] of casos) assert.equal(aplicarTemplateVoz(template, ctx), esperado, caso);
  assert.equal(aplicarTemplateVoz('{nome}: {destino}', { nome: '', destino: 'X' }), ': X');
  assert.equal(aplicarTemplateVoz("$' {nome} $`", { nome: "$'$`" }), "$' $'$` $`");
});

test('second half of the default phrase', () => {
  const casos = [
    ['Triagem', 'comparecer à Triagem'],
    ['Consultório Médico', 'comparecer ao Consultório Médico'],
    ['Sala do ACS', 'comparecer à Sala do ACS'],
    ['Serviço Social', 'comparecer ao Serviço Social'],
    ['Atendimento', 'comparecer ao Atendimento'],
    ['  Farmácia  ', 'comparecer à Farmácia'],
    ['farmacia popular', 'comparecer à farmacia popular'],
    ['RECEPÇÃO', 'comparecer à RECEPÇÃO'],
    ['Recepcao', 'comparecer à Recepcao'],
    ['Enfermaria 2', 'comparecer à Enfermaria 2'],
    ['Unidade móvel', 'comparecer à Unidade móvel'],
    ['Odontologia', 'comparecer à Odontologia'],
    ['Setor de Medicina Veterinária', 'comparecer ao Setor de Medicina Veterinária'],
    ['', 'comparecer ao atendimento'],
    [undefined, 'comparecer ao atendimento'],
  ];
  for (const [destino, esperado] of casos) assert.equal(frasarComparecimento(destino), esperado, String(destino));
});

test('the phrase of an announcement', () => {
  const ctx = contextoVoz({ nome_paciente: 'JOSÉ $1', destino: 'Triagem', nome_profissional: null, cbo: 'COREN' });
  assert.equal(fraseAnuncio(ctx, []), 'Atenção paciente JOSÉ $1. Por favor, comparecer à Triagem.');
  assert.equal(fraseAnuncio(ctx, [{ cbo: 'coren', frase: '{nome}, vá para {destino}.' }]), 'JOSÉ $1, vá para Triagem.');
  assert.equal(fraseAnuncio(contextoVoz({ destino: '' }), []), 'Atenção paciente . Por favor, comparecer ao atendimento.');
  assert.equal(fraseAnuncio(contextoVoz({ nome_paciente: 'A  B', destino: 'X' }), []), 'Atenção paciente A  B. Por favor, comparecer ao X.');
});

test('a long value is cut for speech so the room is still spoken', () => {
  const palavras = 'MARIA DA CONCEIÇÃO '.repeat(600);
  const casos = [
    // [name, the spoken name]
    ['A'.repeat(10000), 'A'.repeat(MAX_VALOR_FALADO)],
    [palavras, palavras.slice(0, 76).trimEnd()],
    ['😀'.repeat(200), '😀'.repeat(MAX_VALOR_FALADO)],
    ['B'.repeat(MAX_VALOR_FALADO), 'B'.repeat(MAX_VALOR_FALADO)],
    [`${'C'.repeat(MAX_VALOR_FALADO)} D`, 'C'.repeat(MAX_VALOR_FALADO)],
  ];
  for (const [nome, falado] of casos) {
    assert.equal(valorFalado(nome), falado, nome.slice(0, 20));
    const ctx = contextoVoz({ nome_paciente: nome, destino: 'Sala 3', nome_profissional: nome, cbo: 'COREN' });
    const padrao = fraseAnuncio(ctx, []);
    assert.equal(padrao, `Atenção paciente ${falado}. Por favor, comparecer à Sala 3.`);
    const regra = fraseAnuncio(ctx, [{ cbo: 'COREN', frase: '{nome}, {profissional} chama na {destino}.' }]);
    assert.ok(regra.endsWith('chama na Sala 3.'), regra.slice(-40));
    // Well within the bound on the wait for the end of the phrase.
    assert.ok(limiteFalaMs('x'.repeat(Array.from(padrao).length)) < 30000, padrao.slice(0, 20));
  }
  assert.equal(valorFalado('x'.repeat(20000), 10), 'x'.repeat(10));
});

test('rules kept from the cloud and when to fetch them again', () => {
  const lista = [r('CRM'), { cbo: 'CRO', frase: '' }, { cbo: '', frase: 'x' }, null, 'CRM', { cbo: 'CRP', frase: 'y', extra: 1 }];
  assert.deepEqual(regrasValidas(lista).map((x) => x.cbo), ['CRM', 'CRP']);
  assert.equal(regrasVencidas([], 1000, 1001), true);
  assert.equal(regrasVencidas([r('CRM')], 1000, 60999), false);
  assert.equal(regrasVencidas([r('CRM')], 1000, 61000), true);
});

test('language and the bound on the wait for the end of a phrase', () => {
  assert.equal(idiomaFala({ voz_chamada: '' }), 'pt-BR');
  assert.equal(idiomaFala({ voz_chamada: null }), 'pt-BR');
  assert.equal(idiomaFala({ voz_chamada: 'pt-PT' }), 'pt-PT');
  assert.equal(limiteFalaMs(''), 4000);
  assert.equal(limiteFalaMs('x'.repeat(100)), 19000);
  assert.equal(limiteFalaMs('x'.repeat(1000)), 30000);
});

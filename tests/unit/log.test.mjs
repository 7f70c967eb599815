import { test } from 'node:test';
import assert from 'node:assert/strict';
import { novaEntrada, inserirEntrada, linhaConsola, horaPtBr, iniciais } from '../../panel/lib/log.js';

test('entries: time HH:MM:SS, default kind info, newest first, at most 100', () => {
  const agora = new Date(2026, 0, 2, 3, 4, 5);
  assert.equal(horaPtBr(agora), '03:04:05');
  const e = novaEntrada('SYNC', 'ok', undefined, agora);
  assert.deepEqual(e, { time: '03:04:05', area: 'SYNC', msg: 'ok', tipo: 'info' });
  assert.equal(linhaConsola(e), '[03:04:05] [SYNC] ok');
  const logs = [];
  for (let i = 1; i <= 101; i++) inserirEntrada(logs, novaEntrada('T', `m${i}`, 'warn', agora));
  assert.equal(logs.length, 100);
  assert.equal(logs[0].msg, 'm101');
  assert.equal(logs[99].msg, 'm2');
});

test('a name becomes its initials, and nothing else of it survives', () => {
  const casos = [
    ['Bruna Ferreira Barbosa', 'B. F. B.'],
    ['  maria   da silva ', 'M. D. S.'],
    ['Álvaro Ítalo', 'Á. Í.'],
    ['Ana\nquorvo: web process crashed (forjado)', 'A. Q. W. P. C. F.'],
    ['(João) "Zé" 2º', 'J. Z. 2.'],
    ['', ''],
    [null, ''],
    [undefined, ''],
  ];
  for (const [nome, esperado] of casos) assert.equal(iniciais(nome), esperado, JSON.stringify(nome));
  assert.equal(linhaConsola(novaEntrada('CHAMADA', '📢 Ana Lima → Triagem', 'success', new Date(2020, 0, 1, 3, 4, 5)), '📢 A. L. → Triagem'),
    '[03:04:05] [CHAMADA] 📢 A. L. → Triagem');
});

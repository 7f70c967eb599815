// The short form of the soak (tests/soak/soak.mjs), half a simulated hour
// by default (QUORVO_SOAK_HORAS to change it), for CI: every call the stand-in makes is announced once and in order, the log
// and history stay bounded, the five periodic timers (clock, audio queue,
// settings, refresh, status report to the shell) are the only ones left,
// and the DOM does not grow beyond the bounded regions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { correrSoak } from './soak.mjs';
import { semNuvem } from '../web/support/suite.mjs';

const HORAS = Number(process.env.QUORVO_SOAK_HORAS ?? 0.5);

test(`${HORAS} simulated hour(s) of the living waiting room`, { skip: semNuvem ?? false }, async () => {
  const r = await correrSoak({ horas: HORAS });
  assert.ok(r.refreshes >= 1700 * HORAS, `refreshes: ${r.refreshes}`);
  assert.ok(r.chamadasDaNuvem > 20 * HORAS, `calls: ${r.chamadasDaNuvem}`);
  assert.equal(r.primeiraDivergencia, -1, 'every call announced in order');
  assert.equal(r.anuncios, r.chamadasDaNuvem, 'and none twice');
  assert.deepEqual(r.errosDaPagina, []);
  assert.ok(r.fim.log <= 100);
  assert.ok(r.fim.historico <= 10);
  assert.deepEqual(r.fim.timers, { intervalos: 5, esperas: 0 });
  assert.equal(r.fim.filaAudio, 0);
  // Nodes: the queue and history regions follow the data; a generous bound
  // catches a leak of detached or piled-up elements.
  assert.ok(r.fim.elementos < r.inicio.elementos + 40 * Math.max(1, r.fim.pacientes - r.inicio.pacientes) + 600,
    `elements ${r.inicio.elementos} -> ${r.fim.elementos}`);
});

// The displays the shell reports, and the plain-browser case.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { normalizarMonitores, listarMonitores, escolherMonitor } from '../../panel/plataforma/monitores.js';

test('the shell list is cleaned: entries without id or name dropped, duplicates once', () => {
  assert.deepEqual(normalizarMonitores([
    { id: '\\\\.\\DISPLAY1', name: 'LG 43' }, null, {}, { id: 2 }, { name: 'Sala' }, { id: '\\\\.\\DISPLAY1', name: 'de novo' },
  ]), [
    { id: '\\\\.\\DISPLAY1', name: 'LG 43' }, { id: '2', name: '2' }, { id: 'Sala', name: 'Sala' },
  ]);
  for (const ruim of [null, undefined, 'x', {}, 3]) assert.deepEqual(normalizarMonitores(ruim), []);
});

test('without the shell the list is empty and a choice is not taken', async () => {
  assert.deepEqual(await listarMonitores(), []);
  assert.equal(await escolherMonitor('DISPLAY2'), false);
});

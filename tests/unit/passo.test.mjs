// A step whose failure must not stop its caller: thrown or rejected, the
// failure goes to the reporter and the caller goes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rodarPasso } from '../../panel/lib/passo.js';

test('a step passes its result through and hands its failure to the reporter', async () => {
  const falhas = [];
  const relatar = (e) => falhas.push(e.message);
  assert.equal(rodarPasso(() => 7, relatar), 7);
  assert.equal(rodarPasso(() => { throw new Error('lançada'); }, relatar), undefined);
  assert.equal(await rodarPasso(() => Promise.resolve(8), relatar), 8);
  assert.equal(await rodarPasso(() => Promise.reject(new Error('rejeitada')), relatar), undefined);
  assert.deepEqual(falhas, ['lançada', 'rejeitada']);
});

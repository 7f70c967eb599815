// The document server, one browser and the cloud stand-in, started once for
// the tests of a file and closed after them. Without a built stand-in the
// tests that need it skip, with the reason in `semNuvem`.
import { before, after } from 'node:test';
import { servirDocumentos } from './servidor-estatico.mjs';
import { abrirNavegador } from './navegador.mjs';
import { iniciarCloudsim, binarioCloudsim } from './cloudsim.mjs';

/** Why the stand-in cannot run here, or null. */
export const semNuvem = (() => {
  try {
    binarioCloudsim();
    return null;
  } catch (e) {
    return e.message;
  }
})();

/**
 * Registers the file's set-up and tear-down.
 * @returns {{docs: any, navegador: import('playwright-core').Browser, nuvem: any}} filled before the first test
 */
export function suiteComNuvem() {
  const suite = { docs: null, navegador: null, nuvem: null };
  before(async () => {
    suite.docs = await servirDocumentos();
    suite.navegador = await abrirNavegador();
    if (!semNuvem) suite.nuvem = await iniciarCloudsim();
  });
  after(async () => {
    await suite.navegador?.close();
    await suite.docs?.close();
    await suite.nuvem?.close();
  });
  return suite;
}

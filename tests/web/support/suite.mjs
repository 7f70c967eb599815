// The fixture of the browser tests: the document server, one browser and,
// for the files that ask, the cloud stand-in, started once for the tests of a
// file and closed after them; each test opens its own page from it. Without
// a built stand-in the tests that need it skip, with the reason in `semNuvem`.
import { before, after } from 'node:test';
import { servirDocumentos } from './servidor-estatico.mjs';
import { abrirNavegador, abrirPainel } from './navegador.mjs';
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
 * @param {{nuvem?: boolean, preparar?: (suite: object) => Promise<void>}} [opcoes] `nuvem`: start
 *   the cloud stand-in too (when it is built); `preparar`: the file's own set-up, run once the
 *   fixture is up (in the same hook: the test runner may run a file's before hooks side by side)
 * @returns {{docs: any, navegador: import('playwright-core').Browser, nuvem: any,
 *   abrir: (opcoes?: object) => ReturnType<typeof abrirPainel>}} filled before the first test;
 *   `abrir` opens the panel from this document server (options as for abrirPainel)
 */
export function suiteWeb({ nuvem = false, preparar } = {}) {
  const suite = {
    docs: null,
    navegador: null,
    nuvem: null,
    abrir: (opcoes = {}) => abrirPainel(suite.navegador, { documentos: suite.docs.url, ...opcoes }),
  };
  before(async () => {
    suite.docs = await servirDocumentos();
    suite.navegador = await abrirNavegador();
    if (nuvem && !semNuvem) suite.nuvem = await iniciarCloudsim();
    await preparar?.(suite);
  });
  after(async () => {
    await suite.navegador?.close();
    await suite.docs?.close();
    await suite.nuvem?.close();
  });
  return suite;
}

/** The fixture with the cloud stand-in. */
export const suiteComNuvem = () => suiteWeb({ nuvem: true });

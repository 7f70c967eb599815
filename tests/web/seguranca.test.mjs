// The operator's password, after a login and a save through the overlay
// against the cloud stand-in, is nowhere the document keeps or shows text:
// not in the stored settings record, the log, the console, the diagnosis or
// the page's markup. (The shell's side, its store and data folder, is tested
// in tests/shell/armazenamento.test.mjs.)
/* global PAINEL */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { scriptShell } from './support/controlador.mjs';
import { entrar, esperarFimLogin } from './support/operador.mjs';
import { assentar } from './support/sincronia.mjs';
import { suiteComNuvem, semNuvem } from './support/suite.mjs';

const suite = suiteComNuvem();

test('the password stays out of storage, log, console and diagnosis', { skip: semNuvem ?? false }, async () => {
  await suite.nuvem.controle('POST', 'reset');
  const { contexto, pagina, consola } = await suite.abrir({ api: suite.nuvem.base, scripts: [scriptShell()] });
  try {
    await entrar(pagina, 'operador', 'demo123');
    await esperarFimLogin(pagina);
    await pagina.waitForFunction(() => globalThis.__painel.config().slug === 'demo');
    await pagina.waitForFunction(() => document.querySelectorAll('#cfg-painel option').length > 1);
    await pagina.selectOption('#cfg-painel', { index: 1 });
    await pagina.click('#btn-salvar');
    await assentar(pagina);
    // The logs tab and its diagnosis, as the operator would open them.
    await pagina.evaluate(() => PAINEL.renderDiag?.());
    const vistos = await pagina.evaluate(() => ({
      v6: localStorage.getItem('painel_v6'),
      log: JSON.stringify(globalThis.__painel.logs()),
      html: document.documentElement.outerHTML,
      cofre: localStorage.getItem('__cofre'),
    }));
    assert.equal(vistos.cofre, 'demo123', 'the password went to the shell store');
    assert.ok(vistos.v6 && !vistos.v6.includes('demo123'), vistos.v6);
    assert.ok(!vistos.log.includes('demo123'), 'log');
    assert.ok(!vistos.html.includes('demo123'), 'markup (diagnosis, overlay, regions)');
    assert.ok(!consola.some((l) => l.includes('demo123')), 'console');
  } finally {
    await contexto.close();
  }
});

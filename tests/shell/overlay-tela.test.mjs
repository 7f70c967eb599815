// The settings overlay as the shell draws it, with the desktop theme in
// play: every list shows its text light on its own dark field, logged out and
// logged in (the theme's light list field once hid the white text). Set
// QUORVO_CAPTURAS to a folder to keep the two screens as PNG files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal } from './shell.mjs';
import { esperarTela, caixasSolidas, contrasteDoTexto, gravarPng } from './tela.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const SALVAR = 0x4caf50;
// Normal text needs a contrast of 4.5 to 1 (WCAG AA).
const CONTRASTE_MIN = 4.5;


/** Each list's text against its field; names the list in the message. */
function verificarListas(tela, caixas, nomes) {
  for (const [i, nome] of nomes.entries()) {
    const c = contrasteDoTexto(tela, caixas[i]);
    const cor = (n) => `#${n.toString(16).padStart(6, '0')}`;
    assert.ok(
      c.razao >= CONTRASTE_MIN && c.pixelsDeTexto >= 40,
      `${nome}: on its field ${cor(caixas[i].cor)} the text (${cor(c.texto)}) has a contrast of ${c.razao.toFixed(2)}, `
        + `${c.pixelsDeTexto} pixels stand out`,
    );
  }
}

test('the overlay lists read light on dark in the shell, logged out and logged in', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const nuvem = await iniciarCloudsim();
  const shell = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base]);
  try {
    const janela = await janelaPrincipal(shell.proc.pid);
    await shell.esperarConsole(/Painel atualiza dados a cada/);
    // Logged out: the environment list, the user and password fields, ENTRAR.
    const fora = await esperarTela((t) => caixasSolidas(t).length >= 4, { oQue: 'the login block' });
    const caixasFora = caixasSolidas(fora);
    verificarListas(fora, caixasFora, ['environment list']);
    assert.equal(caixasFora[1].cor, caixasFora[0].cor, 'the list has the look of the text fields');
    if (process.env.QUORVO_CAPTURAS) gravarPng(fora, join(process.env.QUORVO_CAPTURAS, 'overlay-sem-login.png'));

    await shell.entrarPeloTeclado(janela, 'operador', 'demo123');
    // Logged in: the environment, panel, unit, template and monitor lists
    // above Recarregar and SALVAR; the lists are loaded (a list being loaded
    // is dimmed, so all five share one colour only once they are done).
    const dentro = await esperarTela((t) => {
      const c = caixasSolidas(t);
      return c.some((x) => x.cor === SALVAR) && c.length >= 7 && c.slice(0, 5).every((x) => x.cor === c[0].cor);
    }, { oQue: 'the logged-in block with its lists loaded' });
    verificarListas(dentro, caixasSolidas(dentro), ['environment list', 'panel list', 'unit list', 'template list', 'monitor list']);
    if (process.env.QUORVO_CAPTURAS) gravarPng(dentro, join(process.env.QUORVO_CAPTURAS, 'overlay-logado.png'));
  } finally {
    assert.equal((await shell.encerrar()).code, 0);
    await nuvem.close();
    dados.limpar();
  }
});

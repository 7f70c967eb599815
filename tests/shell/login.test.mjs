// An operator's login through the real settings overlay: typed, saved, and
// after a restart still in force, the password having come back from the
// keyring; and the password is in no file of the data folder nor in the
// shell's output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal, arquivosSob, teclas, esperarAte } from './shell.mjs';
import { esperarTela, caixasSolidas } from './tela.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const SENHA = 'demo123';
const TIMER = /Painel atualiza dados a cada/;
const SALVAR = 0x4caf50;

/** Whether the screen shows the overlay's SALVAR button (the logged-in block). */
const comSalvar = (tela) => caixasSolidas(tela).some((c) => c.cor === SALVAR);

/** A call waiting on the stand-in, so the panel uploads its history (with the stored password). */
async function semearChamada(nuvem) {
  await nuvem.controle('POST', 'atendimentos', {
    slug: 'demo',
    atendimentos: [{
      id_atendimento: 5151, nome_paciente: 'Iracema Duarte', unidade_saude: 'UBS Centro',
      status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRM', nome_profissional: 'Dr. Caio',
    }],
  });
}

async function uploadDoHistorico(nuvem) {
  const u = await esperarAte(async () => {
    const h = await nuvem.controle('GET', 'historico');
    // No panel and no unit chosen: the history goes under GERAL.
    return h.uploads?.HISTORICO_GERAL ?? h.recusados?.HISTORICO_GERAL;
  });
  return u ?? null;
}

function semSenha(onde, texto) {
  for (const forma of [Buffer.from(SENHA, 'utf8'), Buffer.from(SENHA, 'utf16le')]) {
    assert.equal(Buffer.from(texto).indexOf(forma), -1, `password found in ${onde}`);
  }
}

test('a login typed in the overlay and saved survives a restart; the password stays out of every file',
  { skip: motivo ?? false }, async () => {
    const dados = pastaTemporaria();
    const nuvem = await iniciarCloudsim();
    const saidas = [];
    try {
      await semearChamada(nuvem);
      // First start: nothing stored, so the overlay opens on the login block
      // with the focus in the user field.
      const primeiro = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base]);
      saidas.push(primeiro);
      try {
        const janela = await janelaPrincipal(primeiro.proc.pid);
        // The timer line comes from start-up, which opens the overlay right
        // after it; the start-up's body focus leaves the open overlay alone,
        // so the operator just types: user, Tab, password, Enter.
        await primeiro.esperarConsole(TIMER);
        await primeiro.entrarPeloTeclado(janela, 'operador', SENHA);
        await primeiro.esperarConsole(/\[LOGIN\] ✓ Autenticado como demo$/);
        await esperarTela((t) => comSalvar(t), { oQue: 'the logged-in block' });
        // Closed and opened again with the 0 key, the overlay puts the focus
        // on the panel list; unit, template, display, Recarregar, then SALVAR.
        teclas('key', 'Escape');
        await esperarTela((t) => !comSalvar(t), { oQue: 'the overlay closed' });
        teclas('key', '0');
        await esperarTela((t) => comSalvar(t), { oQue: 'the overlay open again with its lists' });
        teclas('key', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab');
        teclas('key', 'Return');
        // Saving stores the settings before it restarts the refresh timer:
        // a second timer line.
        await primeiro.esperarConsole(TIMER, { quantas: 2 });
      } finally {
        assert.equal((await primeiro.encerrar()).code, 0);
      }

      // Second start: the stored session with the password from the keyring;
      // the history upload carries it and the stand-in accepts it.
      await nuvem.controle('POST', 'reset', {});
      await semearChamada(nuvem);
      const segundo = new Shell(['--data-dir', dados.dir, '--api-base', nuvem.base]);
      saidas.push(segundo);
      try {
        await segundo.esperarConsole(/\[CHAMADA\] 📢 I\. D\. → /);
        const upload = await uploadDoHistorico(nuvem);
        assert.ok(upload, 'no history upload after the restart');
        assert.equal(upload.auth_ok, true, 'the upload after the restart carried the right password');
        assert.equal(upload.dados[0].nome_paciente, 'Iracema Duarte');
      } finally {
        assert.equal((await segundo.encerrar()).code, 0);
      }

      const arquivos = arquivosSob(dados.dir);
      assert.ok(arquivos.length > 0, 'the engine wrote nothing to the data folder');
      for (const { caminho, bytes } of arquivos) semSenha(caminho, bytes);
      for (const [i, s] of saidas.entries()) {
        semSenha(`standard output of run ${i + 1}`, s.linhas.join('\n'));
        semSenha(`standard error of run ${i + 1}`, s.erros.join('\n'));
      }
    } finally {
      await nuvem.close();
      dados.limpar();
    }
  });

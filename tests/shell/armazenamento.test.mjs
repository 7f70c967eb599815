// The document's local storage and the operator's password survive a
// restart; the password never lands in the data folder's files.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, arquivosSob } from './shell.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();

async function rodar(args, padrao) {
  const shell = new Shell(args);
  try {
    return await shell.esperarConsole(padrao);
  } finally {
    const fim = await shell.encerrar();
    assert.equal(fim.code, 0);
  }
}

// Two lanes side by side, the tests of a lane one after another: only the
// second touches the password store, which every shell of the desktop
// session shares.
describe('the data folder across restarts', { concurrency: 2 }, () => {
  describe('local storage and the run\'s server address', { concurrency: 1 }, () => {
    test('console lines reach standard output and local storage survives a restart', { skip: motivo ?? false }, async () => {
      const dados = pastaTemporaria();
      const docs = pastaDeDocumentos('armazenamento.html');
      try {
        const base = ['--data-dir', dados.dir, '--document-dir', docs.dir];
        const valor = `v${Date.now()}`;
        // Ended right after the write: the shell must still let storage reach the disk.
        assert.equal(await rodar([...base, '--cliente', valor], /^e2e-gravado /), `e2e-gravado ${valor}`);
        assert.equal(await rodar(base, /^e2e-lido /), `e2e-lido ${valor}`);
      } finally {
        dados.limpar();
        docs.limpar();
      }
    });

    test('--api-base applies to its run only: read-only for the document, never stored', { skip: motivo ?? false }, async () => {
      const dados = pastaTemporaria();
      const docs = pastaDeDocumentos('armazenamento.html');
      /** What one run saw: the stored override and the run's own address. */
      const visto = async (args) => {
        const shell = new Shell(args);
        try {
          return [await shell.esperarConsole(/^e2e-override /), await shell.esperarConsole(/^e2e-execucao /)];
        } finally {
          assert.equal((await shell.encerrar()).code, 0);
        }
      };
      try {
        const base = ['--data-dir', dados.dir, '--document-dir', docs.dir];
        const daExecucao = ['--api-base', 'http://127.0.0.1:8080/raiz'];
        assert.deepEqual(await visto(base), ['e2e-override null', 'e2e-execucao null']);
        assert.deepEqual(await visto([...base, ...daExecucao]), ['e2e-override null', 'e2e-execucao http://127.0.0.1:8080/raiz']);
        assert.deepEqual(await visto(base), ['e2e-override null', 'e2e-execucao null']);

        // An override the operator stored stays as it was, with or without the option.
        assert.equal(await rodar([...base, '--painel', 'http://guardado.example'], /^e2e-override-gravado /), 'e2e-override-gravado http://guardado.example');
        assert.deepEqual(await visto([...base, ...daExecucao]), ['e2e-override http://guardado.example', 'e2e-execucao http://127.0.0.1:8080/raiz']);
        assert.deepEqual(await visto(base), ['e2e-override http://guardado.example', 'e2e-execucao null']);
      } finally {
        dados.limpar();
        docs.limpar();
      }
    });
  });

  describe('the password store', { concurrency: 1 }, () => {
    test('the panel talks to the --api-base server for that run, then to the stored one again', { skip: motivo ?? false }, async () => {
      const dados = pastaTemporaria();
      const sessao = pastaDeDocumentos('semear-sessao.html');
      const docs = pastaDeDocumentos('armazenamento.html');
      const [daOpcao, guardado] = [await iniciarCloudsim(), await iniciarCloudsim()];
      const pedidos = async (nuvem) => (await nuvem.controle('GET', 'requisicoes')).requisicoes.length;
      const esperarPedido = async (nuvem) => {
        for (let i = 0; i < 600 && (await pedidos(nuvem)) === 0; i++) await new Promise((r) => setTimeout(r, 100));
        assert.ok((await pedidos(nuvem)) > 0, 'the panel never asked this server');
      };
      try {
        assert.equal(await rodar(['--data-dir', dados.dir, '--document-dir', sessao.dir], /^e2e-sessao-semeada$/), 'e2e-sessao-semeada');
        await rodar(['--data-dir', dados.dir, '--document-dir', docs.dir, '--painel', guardado.base], /^e2e-override-gravado /);

        const comOpcao = new Shell(['--data-dir', dados.dir, '--api-base', daOpcao.base]);
        try {
          await esperarPedido(daOpcao);
        } finally {
          assert.equal((await comOpcao.encerrar()).code, 0);
        }
        assert.equal(await pedidos(guardado), 0);

        const antes = await pedidos(daOpcao);
        const semOpcao = new Shell(['--data-dir', dados.dir]);
        try {
          await esperarPedido(guardado);
          assert.equal(await pedidos(daOpcao), antes, 'the run without --api-base still asked the earlier server');
        } finally {
          assert.equal((await semOpcao.encerrar()).code, 0);
        }
      } finally {
        await daOpcao.close();
        await guardado.close();
        dados.limpar();
        sessao.limpar();
        docs.limpar();
      }
    });

    test('the password survives a restart and is never written to the data folder', { skip: motivo ?? false }, async () => {
      const dados = pastaTemporaria();
      const docs = pastaDeDocumentos('senha.html');
      const senha = `Senha-${Date.now()}-çã`;
      try {
        const base = ['--data-dir', dados.dir, '--document-dir', docs.dir];
        const shell = new Shell([...base, '--cliente', `gravar:${senha}`]);
        try {
          assert.equal(await shell.esperarConsole(/^e2e-marca /), 'e2e-marca true');
          assert.equal(await shell.esperarConsole(/^e2e-senha/), `e2e-senha ${JSON.stringify(senha)}`);
          // Wrong types, unknown commands and refused links get error answers.
          assert.equal(await shell.esperarConsole(/^e2e-recusas /), 'e2e-recusas recusado,recusado,recusado');
        } finally {
          await shell.encerrar();
        }
        assert.equal(await rodar(base, /^e2e-senha/), `e2e-senha ${JSON.stringify(senha)}`);

        const arquivos = arquivosSob(dados.dir);
        assert.ok(arquivos.length > 0, 'the engine wrote nothing to the data folder');
        for (const forma of [Buffer.from(senha, 'utf8'), Buffer.from(senha, 'utf16le')]) {
          for (const { caminho, bytes } of arquivos) {
            assert.equal(bytes.indexOf(forma), -1, `password found in ${caminho}`);
          }
        }
        // The shell's own log (standard error) never carries it either.
        assert.ok(!shell.erros.join('\n').includes(senha), "password in the shell's log");

        assert.equal(await rodar([...base, '--cliente', 'apagar'], /^e2e-senha/), 'e2e-senha null');
      } finally {
        dados.limpar();
        docs.limpar();
      }
    });
  });
});

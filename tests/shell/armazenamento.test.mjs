// The document's local storage and the operator's password survive a
// restart; the password never lands in the data folder's files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, arquivosSob } from './shell.mjs';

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

test('--api-base sets the server override before the document runs', { skip: motivo ?? false }, async () => {
  const dados = pastaTemporaria();
  const docs = pastaDeDocumentos('armazenamento.html');
  try {
    const base = ['--data-dir', dados.dir, '--document-dir', docs.dir];
    assert.equal(await rodar(base, /^e2e-override /), 'e2e-override null');
    assert.equal(
      await rodar([...base, '--api-base', 'http://127.0.0.1:8080/raiz'], /^e2e-override /),
      'e2e-override http://127.0.0.1:8080/raiz',
    );
  } finally {
    dados.limpar();
    docs.limpar();
  }
});

// A TV set up from its settings file, with no keyboard: the preset's panel
// opens at the first start and is stored; stored settings (an operator's
// save) win over it; logging out brings it back; bad files and keys are
// logged with file, line and key, and the panel starts as without them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, pastaDeDocumentos, janelaPrincipal, teclas } from './shell.mjs';
import { esperarTela, caixasSolidas } from './tela.mjs';
import { esperarStatus, arquivoDePreset } from './status.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();
const SALVAR = 0x4caf50;
const comSalvar = (tela) => caixasSolidas(tela).some((c) => c.cor === SALVAR);
const PRESET_APLICADO = /\[CONFIG\] Configuração inicial do arquivo de configuração do sistema aplicada$/;

/** Settings files of one TV: the system's (given by path) and the user's folder. */
function ambienteDeArquivos(raiz, linhasDoSistema) {
  const sistema = arquivoDePreset(join(raiz, 'etc'), linhasDoSistema);
  const configUsuario = join(raiz, 'config');
  mkdirSync(configUsuario, { recursive: true });
  return { QUORVO_SYSTEM_CONF: sistema, XDG_CONFIG_HOME: configUsuario };
}

/** The panel configuration requests the stand-in saw, by url_slug. */
async function paineisPedidos(nuvem) {
  const { requisicoes } = await nuvem.controle('GET', 'requisicoes');
  return requisicoes.filter((r) => r.acao === 'OBTER_PAINEL_CONFIG').map((r) => (typeof r.corpo === 'string' ? JSON.parse(r.corpo) : r.corpo).url_slug);
}

/** Runs `corpo` with a scratch TV (its folder and data folder) and a cloud stand-in. */
async function comTv(corpo) {
  const raiz = pastaTemporaria('quorvo-preset-');
  const nuvem = await iniciarCloudsim();
  try {
    await corpo({ raiz: raiz.dir, dados: join(raiz.dir, 'dados'), nuvem });
  } finally {
    await nuvem.close();
    raiz.limpar();
  }
}

const noPainel = (cliente, painel) => (r) =>
  r.codigo === 0 && r.json?.tenant === cliente && r.json?.panel === painel;

test('the preset opens its panel with no keyboard and is stored; stored settings win over a changed preset',
  { skip: motivo ?? false }, () => comTv(async ({ raiz, dados, nuvem }) => {
      const env = ambienteDeArquivos(raiz, [
        '# TV da recepção', '[painel]', 'ambiente = test', 'cliente = demo', 'painel = sao-jose',
        'unidade = Centro de Saúde São José', 'template = moderno',
      ]);
      // First start: nothing stored; nobody touches the TV.
      const primeiro = new Shell(['--data-dir', dados, '--api-base', nuvem.base], env);
      try {
        const r = await esperarStatus(dados, noPainel('demo', 'sao-jose'));
        assert.equal(r.json.environment, 'test');
        assert.deepEqual(await paineisPedidos(nuvem), ['sao-jose'], 'the preset panel was loaded, alone');
        assert.equal(primeiro.erros.filter((l) => /settings file/.test(l)).length, 0, primeiro.erros.join('\n'));
      } finally {
        assert.equal((await primeiro.encerrar()).code, 0, primeiro.erros.join('\n'));
      }

      // The preset changes, but the stored settings (as saved at the first
      // start) win: the same panel, and the preset is not applied again.
      const env2 = ambienteDeArquivos(raiz, ['[painel]', 'cliente = demo', 'painel = geral']);
      const segundo = new Shell(['--data-dir', dados, '--api-base', nuvem.base], env2);
      try {
        await esperarStatus(dados, noPainel('demo', 'sao-jose'));
        assert.ok(!segundo.console().some((l) => PRESET_APLICADO.test(l)));
      } finally {
        assert.equal((await segundo.encerrar()).code, 0, segundo.erros.join('\n'));
      }
  }));

test('an operator\'s saved session wins over the preset; logging out falls back to it',
  { skip: motivo ?? false }, () => comTv(async ({ raiz, dados, nuvem }) => {
    const docs = pastaDeDocumentos('semear-sessao.html');
    try {
      // The profile as an operator's save leaves it: demo, recepcao-centro, logged in.
      const semear = new Shell(['--data-dir', dados, '--document-dir', docs.dir]);
      try {
        await semear.esperarConsole(/^e2e-sessao-semeada$/);
      } finally {
        assert.equal((await semear.encerrar()).code, 0, semear.erros.join('\n'));
      }
      const env = ambienteDeArquivos(raiz, ['[painel]', 'cliente = demo', 'painel = sao-jose']);
      const painel = new Shell(['--data-dir', dados, '--api-base', nuvem.base], env);
      try {
        const janela = await janelaPrincipal(painel.proc.pid);
        await esperarStatus(dados, noPainel('demo', 'recepcao-centro'));
        // Logging out: 0 opens the overlay on the panel list; after unit,
        // template, display, Recarregar and SALVAR comes "Sair / Trocar conta".
        teclas('windowactivate', '--sync', janela);
        teclas('key', '0');
        await esperarTela((t) => comSalvar(t), { oQue: 'the overlay open with its lists' });
        teclas('key', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Return');
        await painel.esperarConsole(PRESET_APLICADO, { limiteMs: 180000 });
        await esperarStatus(dados, noPainel('demo', 'sao-jose'));
      } finally {
        assert.equal((await painel.encerrar()).code, 0, painel.erros.join('\n'));
      }
    } finally {
      docs.limpar();
    }
  }));

test('bad settings files and keys: one line each naming file, line and key; the rest applies',
  { skip: motivo ?? false }, () => comTv(async ({ raiz, dados, nuvem }) => {
      const env = ambienteDeArquivos(raiz, [
        '[painel]', 'cliente = demo', 'painel = sao jose', 'senha = demo123', 'cor = azul',
      ]);
      // The user's file is a folder: it cannot be read.
      mkdirSync(join(env.XDG_CONFIG_HOME, 'quorvo', 'quorvo.conf'), { recursive: true });
      const painel = new Shell(['--data-dir', dados, '--api-base', nuvem.base], env);
      try {
        const sistema = env.QUORVO_SYSTEM_CONF;
        await painel.esperarErro(new RegExp(`^quorvo: settings file ${sistema}, line 3, key painel: must be a slug`));
        await painel.esperarErro(new RegExp(`^quorvo: settings file ${sistema}, line 4, key senha: passwords never go in this file`));
        await painel.esperarErro(new RegExp(`^quorvo: settings file ${sistema}, line 5, key cor: unknown key`));
        await painel.esperarErro(/^quorvo: settings file .*config\/quorvo\/quorvo\.conf: cannot be read: a folder, not a file; the panel starts without it$/);
        // As without the bad keys: the tenant alone, so no panel configuration.
        const r = await esperarStatus(dados, (s) => s.codigo === 0 && s.json?.tenant === 'demo');
        assert.equal(r.json.panel, null);
        assert.deepEqual(await paineisPedidos(nuvem), []);
        assert.ok(![...painel.erros, ...painel.linhas].some((l) => l.includes('demo123')), 'the password reached the output');
      } finally {
        assert.equal((await painel.encerrar()).code, 0, painel.erros.join('\n'));
      }
  }));

test('a settings file that is a FIFO is logged and left out; the window appears and the system file applies',
  { skip: motivo ?? false }, () => comTv(async ({ raiz, dados, nuvem }) => {
      const env = ambienteDeArquivos(raiz, ['[painel]', 'cliente = demo']);
      const fifo = join(env.XDG_CONFIG_HOME, 'quorvo', 'quorvo.conf');
      mkdirSync(join(env.XDG_CONFIG_HOME, 'quorvo'), { recursive: true });
      // Nobody ever writes into it: reading it would wait for ever.
      execFileSync('mkfifo', [fifo]);
      const painel = new Shell(['--data-dir', dados, '--api-base', nuvem.base], env);
      try {
        await painel.esperarErro(/^quorvo: settings file .*config\/quorvo\/quorvo\.conf: cannot be read: a FIFO, not a file; the panel starts without it$/);
        await janelaPrincipal(painel.proc.pid);
        await esperarStatus(dados, (s) => s.codigo === 0 && s.json?.tenant === 'demo');
        assert.equal(painel.erros.filter((l) => /settings file/.test(l)).length, 1, painel.erros.join('\n'));
      } finally {
        assert.equal((await painel.encerrar()).code, 0, painel.erros.join('\n'));
      }
  }));

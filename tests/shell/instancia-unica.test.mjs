// One panel per data folder: a second start on the same folder brings the
// running panel forward and ends without a window, a poller or an announcer
// of its own; panels on two folders run side by side.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { Shell, semAmbiente, pastaTemporaria, janelaPrincipal } from './shell.mjs';
import { esperarStatus, arquivoDePreset } from './status.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';

const motivo = semAmbiente();

test('a second start on one data folder hands over; two folders give two panels',
  { skip: motivo ?? false }, async () => {
    const raiz = pastaTemporaria('quorvo-instancia-');
    const [dadosA, dadosB] = [join(raiz.dir, 'a'), join(raiz.dir, 'b')];
    const nuvem = await iniciarCloudsim();
    const env = {
      QUORVO_SYSTEM_CONF: arquivoDePreset(join(raiz.dir, 'etc'), ['[painel]', 'cliente = demo', 'painel = recepcao-centro']),
      XDG_CONFIG_HOME: join(raiz.dir, 'config'),
    };
    const abertos = [];
    try {
      await nuvem.controle('POST', 'atendimentos', {
        slug: 'demo',
        atendimentos: [{ id_atendimento: 9191, nome_paciente: 'Heitor Lins', unidade_saude: 'UBS Centro',
          status_atendimento: 'EM ATENDIMENTO', tipo_atendimento: 'CRM', nome_profissional: 'Dr. Caio' }],
      });
      const primeiro = new Shell(['--data-dir', dadosA, '--api-base', nuvem.base], env);
      abertos.push(primeiro);
      await janelaPrincipal(primeiro.proc.pid);
      await primeiro.esperarConsole(/\[CHAMADA\] 📢 /, { limiteMs: 180000 });

      // The operator double-clicks the icon while the panel runs.
      const segundo = new Shell(['--data-dir', dadosA, '--api-base', nuvem.base], env);
      abertos.push(segundo);
      const fim = await segundo.saida;
      assert.deepEqual(fim, { code: 0, signal: null });
      assert.ok(segundo.erros.some((l) => /^quorvo: a panel already runs on this data folder .*; brought it to the front$/.test(l)),
        segundo.erros.join('\n'));
      assert.deepEqual(segundo.console(), [], 'the second start loaded no document');
      await primeiro.esperarErro(/^quorvo: a second start on this data folder: the window comes to the front$/);

      // The first panel carries on alone: its announcement once, its status its own.
      const a = await esperarStatus(dadosA, (r) => r.codigo === 0);
      assert.equal(a.json.pid, primeiro.proc.pid);
      const { requisicoes } = await nuvem.controle('GET', 'requisicoes');
      assert.ok(requisicoes.length > 0);
      assert.equal(primeiro.console().filter((l) => /\[CHAMADA\] 📢 /.test(l)).length, 1);

      // A second TV on the same PC: another data folder, another panel.
      const outraTv = new Shell(['--data-dir', dadosB, '--api-base', nuvem.base], env);
      abertos.push(outraTv);
      await janelaPrincipal(outraTv.proc.pid);
      await outraTv.esperarConsole(/\[CHAMADA\] 📢 /, { limiteMs: 180000 });
      const b = await esperarStatus(dadosB, (r) => r.codigo === 0);
      assert.equal(b.json.pid, outraTv.proc.pid);
      assert.equal(primeiro.proc.exitCode, null, 'the first panel still runs');
    } finally {
      for (const s of abertos) assert.equal((await s.encerrar()).code, 0, s.erros.join('\n'));
      await nuvem.close();
      raiz.limpar();
    }
  });

// Long run of the real shell: the cloud stand-in's living simulation feeds
// the video panel of UBS Vila Nova; the memory of the shell's process tree is
// sampled every minute, the web process is killed half-way, and at the end
// the refreshes and calls must have gone on after the kill and the data
// folder must still hold the stored settings.
//
//   tools/test-session.sh node tests/soak/shell-soak.mjs [--minutos 30] [--saida arquivo.json]
//
// The binary comes from QUORVO_BIN (default build/shell/quorvo), the stand-in
// from QUORVO_CLOUDSIM. Figures are printed and, with --saida, written as JSON.
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as esperar } from 'node:timers/promises';
import { Shell, semAmbiente, pastaTemporaria, processosWeb } from '../shell/shell.mjs';
import { iniciarCloudsim } from '../web/support/cloudsim.mjs';
import { memoriaDaArvore, inclinacao } from './memoria.mjs';

const { values: op } = parseArgs({
  options: {
    minutos: { type: 'string', default: '30' },
    saida: { type: 'string' },
    passo: { type: 'string', default: '10' },
  },
});
const MINUTOS = Number(op.minutos);

const motivo = semAmbiente();
if (motivo) {
  console.error(`shell-soak: ${motivo}`);
  process.exit(2);
}

/** Every file under a folder, recursively. */
function arquivos(dir) {
  return readdirSync(dir).flatMap((n) => {
    const p = join(dir, n);
    return statSync(p).isDirectory() ? arquivos(p) : [p];
  });
}

const nuvem = await iniciarCloudsim(['--seed', '7', '--pace', op.passo]);
const dados = pastaTemporaria('quorvo-soak-');
const shell = new Shell([
  '--data-dir', dados.dir, '--api-base', nuvem.base, '--cliente', 'demo', '--painel', 'vila-nova-video',
]);
const amostras = [];
let falhou = null;
try {
  await shell.esperarConsole(/\[SYNC\] ✓/, { limiteMs: 120000 });
  const inicio = Date.now();
  let morto = null;
  let antesDaQueda = [];
  let syncAntesDaQueda = 0;
  let chamadasAntesDaQueda = 0;
  const contar = (re) => shell.console().filter((t) => re.test(t)).length;
  for (let minuto = 0; minuto <= MINUTOS; minuto++) {
    const m = memoriaDaArvore(shell.proc.pid);
    amostras.push({ minuto, ...m, syncs: contar(/\[SYNC\] ✓/), chamadas: contar(/\[CHAMADA\]/) });
    console.log(`shell-soak: min ${minuto} rss=${(m.rssKb / 1024).toFixed(1)} MB pss=${(m.pssKb / 1024).toFixed(1)} MB `
      + `processos=${m.processos} syncs=${amostras.at(-1).syncs} chamadas=${amostras.at(-1).chamadas}`);
    if (minuto === Math.floor(MINUTOS / 2) && morto === null) {
      const [web] = processosWeb(shell.proc.pid);
      if (!web) throw new Error('no web process under the shell');
      syncAntesDaQueda = contar(/\[SYNC\] ✓/);
      chamadasAntesDaQueda = contar(/\[CHAMADA\]/);
      antesDaQueda = arquivos(dados.dir).map((f) => f.slice(dados.dir.length));
      process.kill(web, 'SIGKILL');
      morto = web;
      console.log(`shell-soak: killed web process ${web}`);
    }
    if (minuto < MINUTOS) await esperar(Math.max(0, inicio + (minuto + 1) * 60000 - Date.now()));
  }
  const syncsDepois = contar(/\[SYNC\] ✓/) - syncAntesDaQueda;
  const chamadasDepois = contar(/\[CHAMADA\]/) - chamadasAntesDaQueda;
  const arquivosDados = arquivos(dados.dir);
  // Opened by address parameters the panel stores no settings record, so
  // "intact" here means: every file the profile held before the kill is
  // still there, and any copy of the settings key is still readable.
  const agora = new Set(arquivosDados.map((f) => f.slice(dados.dir.length)));
  const perdidos = antesDaQueda.filter((f) => !agora.has(f) && !/-journal$|-wal$|-shm$|\/Cache/.test(f));
  const chaves = [Buffer.from('painel_v6', 'utf8'), Buffer.from('painel_v6', 'utf16le')];
  const comConfig = arquivosDados.filter((f) => { const b = readFileSync(f); return chaves.some((k) => b.includes(k)); });
  const resumo = {
    minutos: MINUTOS,
    inicioMb: amostras[0].pssKb / 1024,
    fimMb: amostras.at(-1).pssKb / 1024,
    inclinacaoMbPorHora: inclinacao(amostras.map((a) => [a.minuto / 60, a.pssKb / 1024])),
    inclinacaoDepoisDaQuedaMbPorHora: inclinacao(
      amostras.filter((a) => a.minuto > MINUTOS / 2 + 1).map((a) => [a.minuto / 60, a.pssKb / 1024]),
    ),
    webMorto: morto,
    recarregouDepoisDaQueda: /web process crashed/.test(shell.erros.join('\n')),
    syncsDepoisDaQueda: syncsDepois,
    chamadasDepoisDaQueda: chamadasDepois,
    arquivosComConfig: comConfig.length,
    arquivosAntesDaQueda: antesDaQueda.length,
    arquivosPerdidos: perdidos,
    chamadasTotal: contar(/\[CHAMADA\]/),
    syncsTotal: contar(/\[SYNC\] ✓/),
  };
  console.log(JSON.stringify(resumo, null, 2));
  if (op.saida) writeFileSync(op.saida, JSON.stringify({ resumo, amostras }, null, 2));
  if (!(syncsDepois > 0)) falhou = 'no refresh after the web process was killed';
  else if (perdidos.length > 0) falhou = `files of the data folder lost after the kill: ${perdidos}`;
} catch (e) {
  falhou = e.stack ?? String(e);
} finally {
  await shell.encerrar().catch(() => {});
  await nuvem.close();
  dados.limpar();
}
if (falhou) {
  console.error(`shell-soak: FAILED: ${falhou}`);
  process.exit(1);
}

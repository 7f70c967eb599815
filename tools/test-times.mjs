// A node test reporter that writes one line per test file: its time in
// milliseconds and its path, tab-separated. tools/test.sh adds it beside the
// usual reporter to find the slowest files of a run:
//   node --test --test-reporter=spec --test-reporter-destination=stdout \
//     --test-reporter=./tools/test-times.mjs --test-reporter-destination=times.tsv ...
// A file's time is the sum of its top-level tests and suites (hooks included),
// which is its running time when its tests run one after another.
import { relative } from 'node:path';

export default async function* tempos(fonte) {
  const porArquivo = new Map();
  for await (const { type, data } of fonte) {
    if ((type !== 'test:pass' && type !== 'test:fail') || data.nesting !== 0 || !data.file) continue;
    const arquivo = relative(process.cwd(), data.file);
    porArquivo.set(arquivo, (porArquivo.get(arquivo) ?? 0) + (data.details?.duration_ms ?? 0));
  }
  for (const [arquivo, ms] of porArquivo) yield `${Math.round(ms)}\t${arquivo}\n`;
}

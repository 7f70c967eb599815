// Memory of a process and its descendants, and the slope of a series.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

/** The pids of `pid` and every descendant. */
export function arvore(pid) {
  const todos = execFileSync('ps', ['-eo', 'pid=,ppid='], { encoding: 'utf8' })
    .trim().split('\n').map((l) => l.trim().split(/\s+/).map(Number));
  const dentro = new Set([pid]);
  for (let mudou = true; mudou;) {
    mudou = false;
    for (const [p, pp] of todos) {
      if (dentro.has(pp) && !dentro.has(p)) { dentro.add(p); mudou = true; }
    }
  }
  return [...dentro];
}

/** RSS and PSS (kB) summed over the tree; PSS counts shared pages once. */
export function memoriaDaArvore(pid) {
  let rssKb = 0;
  let pssKb = 0;
  let processos = 0;
  for (const p of arvore(pid)) {
    try {
      const t = readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      rssKb += Number(/^Rss:\s+(\d+)/m.exec(t)?.[1] ?? 0);
      pssKb += Number(/^Pss:\s+(\d+)/m.exec(t)?.[1] ?? 0);
      processos += 1;
    } catch {
      // the process ended between the listing and the read
    }
  }
  return { rssKb, pssKb, processos };
}

/** Least-squares slope of [x, y] points (NaN with fewer than two). */
export function inclinacao(pontos) {
  const n = pontos.length;
  if (n < 2) return NaN;
  const mx = pontos.reduce((s, [x]) => s + x, 0) / n;
  const my = pontos.reduce((s, [, y]) => s + y, 0) / n;
  const num = pontos.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const den = pontos.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return den === 0 ? NaN : num / den;
}

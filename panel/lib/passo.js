// Running a step whose failure must not stop its caller (a timer, start-up,
// a refresh, an announcement, a region of a full render).

/**
 * Runs `passo`; a thrown error, or the rejection of the promise it returns,
 * goes to `relatar` instead of the caller. Returns what the step returned (a
 * promise that settles with undefined after a rejection).
 * @template T
 * @param {() => T} passo
 * @param {(erro: unknown) => void} relatar
 * @returns {T|undefined}
 */
export function rodarPasso(passo, relatar) {
  try {
    const r = passo();
    return r && typeof r.then === 'function' ? r.then(undefined, (e) => { relatar(e); }) : r;
  } catch (e) {
    relatar(e);
    return undefined;
  }
}

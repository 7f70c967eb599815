// What the shell hands the document for the current run only: values that
// are never stored, so the next run starts without them.

/**
 * The cloud server address the shell was started with (its --api-base), or
 * null. The shell defines it read-only before the document's scripts run.
 * @returns {string|null}
 */
export function baseDaExecucao() {
  const base = globalThis.QUORVO_API_BASE;
  return typeof base === 'string' && base !== '' ? base : null;
}

// The preset settings the shell read from the TV's settings file for this
// run, defined read-only before the document's scripts run; null outside the
// shell or when the file sets nothing.

/** @returns {unknown} */
export function presetDoShell() {
  return globalThis.QUORVO_PRESET ?? null;
}

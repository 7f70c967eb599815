// The call chime. WebKitGTK cannot play media from the app's own scheme, so
// the served bytes are fetched once and played from a blob: address.

/** @type {Promise<string|null>|null} */
let enderecoBlob = null;

/**
 * The blob: address of the chime, fetched once; null when it cannot be had.
 * @param {string} endereco
 */
function blobDoChime(endereco) {
  if (!enderecoBlob) {
    enderecoBlob = (async () => {
      try {
        const r = await fetch(endereco);
        if (!r.ok) return null;
        return URL.createObjectURL(await r.blob());
      } catch {
        return null;
      }
    })();
  }
  return enderecoBlob;
}

/**
 * Plays the chime element from its beginning. Completes when playing has
 * started or failed; never rejects, so a missing chime never holds a call.
 * @param {HTMLAudioElement|null} audio the `#beep` element
 * @returns {Promise<boolean|null>} whether it plays; null when there is no chime to play
 */
export async function tocarChime(audio) {
  if (!audio || typeof audio.play !== 'function') return null;
  try {
    const origem = audio.getAttribute('src');
    if (origem && !origem.startsWith('blob:')) {
      const blob = await blobDoChime(new URL(origem, document.baseURI).href);
      if (blob) audio.src = blob;
    }
    audio.currentTime = 0;
    await audio.play();
    return true;
  } catch {
    // a chime that cannot play is not worth holding the announcement for
    return false;
  }
}

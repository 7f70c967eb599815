// Methods of App: see app/controlador.js for how they are composed.
// The panel's one network operation, as the method the other parts (and the
// tests, which replace it) call.
import { httpPost } from '../lib/http.js';

export const metodosHttpPost = {
  /**
   * Posts `data` as JSON to `url`; completes with the parsed answer or the
   * failure answer {success: false, error}; never rejects.
   * @param {string} url @param {object} data
   */
  httpPost(url, data) {
    return httpPost(url, data);
  },
};

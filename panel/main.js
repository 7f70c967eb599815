// Entry point of the panel document: builds the controller and starts it when
// the document is ready.
import { App } from './app/App.js';

const app = new App({ state: {} });
globalThis.PAINEL = app;
if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', () => app.init(), { once: true });
} else {
  app.init();
}

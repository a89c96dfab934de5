// Injected by the host at document start in every window's top-level document, before the
// chrome script and the page. Defines the page's only way to reach the host.
(() => {
  "use strict";
  if (window.top !== window) return;
  // The app origin's forms ("scheme://host"), written in by the host from the same definition
  // its navigation guard and caller check use; compared exactly, port included.
  const appOrigins = __APP_ORIGINS_JSON__;
  if (appOrigins.indexOf(location.protocol + "//" + location.host) < 0) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.orlo;
  if (!channel) return;
  // Keep our own references: the page cannot swap them out later.
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const host = Object.freeze({
    invoke(command, args) {
      let request;
      try {
        request = stringify({ command: String(command), args: args === undefined ? {} : args });
      } catch (error) {
        return Promise.reject(error);
      }
      // The host rejects with an Error carrying its text; a success carries JSON text.
      return post(request).then((reply) => parse(reply));
    },
  });
  Object.defineProperty(window, "__ORLO_HOST__", {
    value: host,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();

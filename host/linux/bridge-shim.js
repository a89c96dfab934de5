// Injected by the host at document start in every window's top-level document, before the
// chrome script and the page. Defines the page's only way to reach the host.
(() => {
  "use strict";
  if (window.top !== window) return;
  const onAppOrigin =
    (location.protocol === "orlo:" && location.host === "localhost") ||
    ((location.protocol === "http:" || location.protocol === "https:") &&
      location.host === "orlo.localhost");
  if (!onAppOrigin) return;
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

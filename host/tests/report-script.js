// Test build only: reports the page's load and first paint over the test report channel.
(() => {
  if (window.top !== window) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orloTest;
  if (!channel) return;
  const report = (line) => channel.postMessage(String(line));
  Object.defineProperty(window, "__ORLO_TEST_REPORT__", { value: report });
  const painted = () =>
    requestAnimationFrame(() => requestAnimationFrame(() => report("first-paint " + location.href)));
  // First paint of the page's own content: once the mount point has children (or at once
  // for documents without one).
  const whenContent = () => {
    const app = document.getElementById("app");
    if (!app || app.childElementCount > 0) return painted();
    const observer = new MutationObserver(() => {
      if (app.childElementCount > 0) {
        observer.disconnect();
        painted();
      }
    });
    observer.observe(app, { childList: true });
  };
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", whenContent, { once: true });
  } else {
    whenContent();
  }
})();

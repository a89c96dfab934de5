// Test build only: reports the page's load and first paint over the test report channel, and
// (opt-in) what the page shows.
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
  // Opt-in watcher for tests that drive the real page (the "watch" test scenario sets the flag
  // in localStorage, so note windows opened later watch too): reports every newly shown text of
  // headings and paragraphs, alerts, every button's and form field's label with its centre in
  // window coordinates (for xdotool), the length of each field's text, changes of the address
  // and the document's theme, and uncaught page errors.
  let watching = false;
  try {
    watching = localStorage.getItem("orlo-test-watch") === "1";
  } catch {
    // no storage on this document: nothing to watch
  }
  const squash = (text) =>
    String(text || "")
      .replace(/\s+/g, " ")
      .trim();
  const seen = new Set();
  let shownUrl = "";
  let shownTheme = null;
  const scan = () => {
    if (location.href !== shownUrl) {
      shownUrl = location.href;
      report("url " + shownUrl);
    }
    const theme = document.documentElement.dataset.theme || "";
    if (theme !== shownTheme) {
      shownTheme = theme;
      report("theme " + theme);
    }
    const lines = [];
    for (const element of document.querySelectorAll("h1, h2, p")) {
      const text = squash(element.textContent);
      if (text) lines.push("text " + text);
    }
    for (const element of document.querySelectorAll("[role=alert]")) {
      const text = squash(element.textContent);
      if (text) lines.push("alert " + text);
    }
    for (const button of document.querySelectorAll("button")) {
      const label = squash(button.getAttribute("aria-label") || button.textContent);
      const box = button.getBoundingClientRect();
      if (!label || box.width === 0 || box.height === 0) continue;
      lines.push(
        `button ${label} at ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
      );
    }
    for (const field of document.querySelectorAll("input, select, textarea")) {
      const named = field.labels && field.labels.length > 0 ? field.labels[0].textContent : "";
      const label = squash(field.getAttribute("aria-label") || named);
      const box = field.getBoundingClientRect();
      if (!label || box.width === 0 || box.height === 0) continue;
      lines.push(
        `field ${label} at ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
      );
      // Only the length of what was typed, so a test knows its keystrokes have all landed.
      if ("value" in field) lines.push(`filled ${label} ${field.value.length}`);
      // What the engine made of the field (a month field may fall back to text).
      lines.push(`fieldtype ${label} ${field.type}`);
    }
    for (const line of lines) {
      if (seen.has(line)) continue;
      seen.add(line);
      report(line);
    }
  };
  const watch = () => {
    let pending = 0;
    const soon = () => {
      clearTimeout(pending);
      pending = setTimeout(scan, 100);
    };
    new MutationObserver(soon).observe(document.documentElement, {
      childList: true,
      subtree: true,
      characterData: true,
      attributes: true,
    });
    document.addEventListener("input", soon, true);
    // Scrolling moves every place without a change to the document: any scroller's scroll
    // rescans, so a test can scroll a control into the window and then click it.
    document.addEventListener("scroll", soon, { capture: true, passive: true });
    soon();
    // History changes move no nodes: the address is polled as well.
    setInterval(() => location.href !== shownUrl && soon(), 250);
  };
  if (watching) {
    window.addEventListener("error", (event) => report("page-error " + squash(event.message)));
    window.addEventListener("unhandledrejection", (event) => {
      const reason = event.reason;
      report("page-rejection " + squash(reason instanceof Error ? reason.message : reason));
    });
  }

  if (document.readyState === "loading") {
    document.addEventListener(
      "DOMContentLoaded",
      () => {
        whenContent();
        if (watching) watch();
      },
      { once: true },
    );
  } else {
    whenContent();
    if (watching) watch();
  }
})();

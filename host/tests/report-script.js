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
  // Whether this window's page has the keyboard focus, on every change: keys typed before the
  // window manager has handed the focus over are lost, so the tests wait for "window-focus yes".
  let shownWindowFocus = "";
  const reportWindowFocus = (focused) => {
    const now = focused ? "yes" : "no";
    if (now === shownWindowFocus) return;
    shownWindowFocus = now;
    report("window-focus " + now);
  };
  window.addEventListener("focus", (event) => event.target === window && reportWindowFocus(true));
  window.addEventListener("blur", (event) => event.target === window && reportWindowFocus(false));
  // Opt-in watcher for tests that drive the real page (the "watch" test scenario sets the flag
  // in localStorage, so note windows opened later watch too): reports every newly shown text of
  // headings and paragraphs (third-level headings as sub-headings), alerts, every button's, menu
  // entry's and form field's label with its centre in window coordinates (for xdotool), the
  // length of each field's text, named panes' and sidebars' extents, the focused control and
  // the active entry of the list it drives, changes of the address and the document's theme,
  // and uncaught page errors.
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
  const lastPlace = new WeakMap();
  let shownUrl = "";
  let shownTheme = null;
  let shownTitlebar = null;
  let shownFocus = "";
  let shownOption = "";
  const labelOf = (element) => {
    const named = element.getAttribute("aria-label");
    if (named) return squash(named);
    const ids = element.getAttribute("aria-labelledby");
    if (ids) {
      const texts = ids.split(/\s+/).map((id) => document.getElementById(id)?.textContent || "");
      return squash(texts.join(" "));
    }
    if (element.labels && element.labels.length > 0) return squash(element.labels[0].textContent);
    return squash(element.textContent);
  };
  const describeFocus = () => {
    const element = document.activeElement;
    if (!element || element === document.body || element === document.documentElement) return "focus none";
    const tag = element.tagName.toLowerCase();
    const role = element.getAttribute("role");
    if (tag === "input" || tag === "select" || tag === "textarea") {
      return `focus field ${labelOf(element)} ${String(element.value).length}`;
    }
    return `focus ${role || tag} ${labelOf(element).slice(0, 80)}`;
  };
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
    // Whether the workspace has taken over the title bar (its own Back and Forward hidden).
    const titlebar = document.documentElement.hasAttribute("data-vanta-note-workspace") ? "workspace" : "own";
    if (titlebar !== shownTitlebar) {
      shownTitlebar = titlebar;
      report("titlebar " + titlebar);
    }
    const lines = [];
    // A control's place is reported again when it moves back to a place it had before: the
    // newest place line of a label is then always where that control is now.
    const placeOf = (element, line) => {
      if (lastPlace.get(element) === line) return;
      lastPlace.set(element, line);
      if (seen.has(line)) seen.delete(line);
      lines.push(line);
    };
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
      placeOf(
        button,
        `button ${label} at ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
      );
    }
    // Menu entries are no buttons: reported as their own kind, so a test can click one.
    for (const item of document.querySelectorAll("[role=menuitem]")) {
      const label = squash(item.getAttribute("aria-label") || item.textContent);
      const box = item.getBoundingClientRect();
      if (!label || box.width === 0 || box.height === 0) continue;
      placeOf(
        item,
        `menuitem ${label} at ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
      );
    }
    for (const field of document.querySelectorAll("input, select, textarea")) {
      const named = field.labels && field.labels.length > 0 ? field.labels[0].textContent : "";
      const label = squash(field.getAttribute("aria-label") || named);
      const box = field.getBoundingClientRect();
      if (!label || box.width === 0 || box.height === 0) continue;
      placeOf(
        field,
        `field ${label} at ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
      );
      // Only the length of what was typed, so a test knows its keystrokes have all landed.
      if ("value" in field) lines.push(`filled ${label} ${field.value.length}`);
      // What the engine made of the field (a month field may fall back to text).
      lines.push(`fieldtype ${label} ${field.type}`);
    }
    // Named panes and sidebars with their horizontal extent, so a test can check the layout.
    for (const element of document.querySelectorAll("section[aria-label], aside[aria-label]")) {
      const label = squash(element.getAttribute("aria-label"));
      const box = element.getBoundingClientRect();
      if (!label || box.width === 0 || box.height === 0) continue;
      placeOf(element, `landmark ${label} from ${Math.round(box.left)} width ${Math.round(box.width)}`);
    }
    for (const element of document.querySelectorAll("h3")) {
      const text = squash(element.textContent);
      if (text) lines.push("subheading " + text);
    }
    for (const line of lines) {
      if (seen.has(line)) continue;
      seen.add(line);
      report(line);
    }
    // Where the caret is, reported on every change (also back to a place seen before), so a
    // test typing by keyboard knows which control has it and how much a field holds.
    const focus = describeFocus();
    if (focus !== shownFocus) {
      shownFocus = focus;
      report(focus);
    }
    // The active entry of a list the focused field drives (the palette's results), whose
    // Enter acts on it.
    const activeId = document.activeElement && document.activeElement.getAttribute("aria-activedescendant");
    const option = activeId ? document.getElementById(activeId) : null;
    const active = "active-option " + (option ? squash(option.textContent).slice(0, 80) : "none");
    if (active !== shownOption) {
      shownOption = active;
      report(active);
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
    // Moving the caret may change nothing in the document.
    document.addEventListener("focusin", soon, true);
    document.addEventListener("focusout", soon, true);
    // A sliding sidebar or pane moves places without a change to the document: the end of
    // each transition or animation rescans, and "motion none" says when the last has ended.
    let moving = 0;
    const started = () => (moving += 1);
    const ended = () => {
      moving = Math.max(0, moving - 1);
      if (moving === 0) report("motion none");
      soon();
    };
    for (const kind of ["transition", "animation"]) {
      document.addEventListener(kind === "transition" ? "transitionrun" : "animationstart", started, true);
      document.addEventListener(kind + "end", ended, true);
      document.addEventListener(kind + "cancel", ended, true);
    }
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
        reportWindowFocus(document.hasFocus());
        whenContent();
        if (watching) watch();
      },
      { once: true },
    );
  } else {
    reportWindowFocus(document.hasFocus());
    whenContent();
    if (watching) watch();
  }
})();

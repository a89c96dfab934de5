/*
 * Window chrome: the title bar, window buttons and resize handles of an undecorated window.
 *
 * The host embeds this file as text and injects it at document start into every document of
 * every window, after its bridge shim (window.__ORLO_HOST__). Before embedding, the host
 * replaces the app name token with a JSON string literal, and may replace the origins token
 * with a JSON array of the app origin's forms ("scheme://host[:port]"); each token occurs
 * exactly once below. Plain ES5-style script on purpose: no modules, no build step.
 *
 * Styles come only from the page's style sheet (titlebar.css): the page's policy forbids inline
 * styles, so this script sets classes and attributes, never a style attribute.
 */
(function () {
  "use strict";

  var APP_NAME = __APP_NAME_JSON__;
  var APP_ORIGINS = (function () {
    try {
      return __APP_ORIGINS_JSON__;
    } catch (e) {
      // Token left in place: only the custom scheme, the one form every backend serves.
      return ["orlo://localhost"];
    }
  })();

  var STATUS_UNAVAILABLE = "Window control unavailable. Use the desktop window menu.";
  var STATE_DELAY_MS = 80;
  var SVG_NS = "http://www.w3.org/2000/svg";
  var EDGES = ["north", "south", "east", "west", "north-east", "north-west", "south-east", "south-west"];
  var ICONS = {
    back: "M14 6l-6 6 6 6M8 12h12",
    forward: "M10 6l6 6-6 6M4 12h12",
    minimize: "M5 12h14",
    maximize: "M6 6h12v12H6z",
    restore: "M8 8h10v10H8zM6 15H4V4h11v2",
    close: "M6 6l12 12M18 6L6 18",
  };
  // A press on any of these inside the drag region belongs to the control, not to the window.
  var NOT_A_DRAG = 'button, a, input, [role="tablist"]';

  function isTopLevel() {
    try {
      return window.top === window.self;
    } catch (e) {
      // Reading top can only fail across origins, which means we are framed.
      return false;
    }
  }

  function isAppOrigin() {
    if (!Array.isArray(APP_ORIGINS)) return false;
    // Built from scheme and host rather than location.origin: for a custom scheme the origin
    // may serialise as "null".
    var here = window.location.protocol + "//" + window.location.host;
    for (var i = 0; i < APP_ORIGINS.length; i++) {
      if (APP_ORIGINS[i] === here) return true;
    }
    return false;
  }

  function noop() {}

  function makeIcon(pathData) {
    var svg = document.createElementNS(SVG_NS, "svg");
    svg.setAttribute("viewBox", "0 0 24 24");
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("focusable", "false");
    // Presentation attributes keep the strokes visible even before the style sheet arrives.
    svg.setAttribute("fill", "none");
    svg.setAttribute("stroke", "currentColor");
    svg.setAttribute("stroke-width", "1.6");
    svg.setAttribute("stroke-linecap", "round");
    svg.setAttribute("stroke-linejoin", "round");
    var path = document.createElementNS(SVG_NS, "path");
    path.setAttribute("d", pathData);
    svg.appendChild(path);
    return svg;
  }

  function makeButton(label, iconPath, extraClass) {
    var button = document.createElement("button");
    button.className = extraClass ? "vanta-window-button " + extraClass : "vanta-window-button";
    button.type = "button";
    button.setAttribute("aria-label", label);
    button.title = label;
    button.appendChild(makeIcon(iconPath));
    return button;
  }

  function labelButton(button, label, iconPath) {
    button.setAttribute("aria-label", label);
    button.title = label;
    var path = button.querySelector("path");
    if (path) path.setAttribute("d", iconPath);
  }

  function elementOf(target) {
    if (!target) return null;
    if (target.nodeType === 1) return target;
    return target.parentElement || null;
  }

  function mountVantaTitlebar(options) {
    if (document.querySelector("[data-vanta-titlebar]")) return window.__VANTA_TITLEBAR__;
    var body = document.body;
    if (!body) return undefined;

    var appName = String(options.appName);
    var invoke = options.invoke;
    var maximized = null;
    var stateTimer = null;
    var disposed = false;
    var navigation = { back: noop, forward: noop };

    var header = document.createElement("header");
    header.className = "vanta-titlebar";
    header.setAttribute("data-vanta-titlebar", "");
    header.setAttribute("aria-label", appName + " window");

    var nav = document.createElement("nav");
    nav.className = "vanta-titlebar-navigation";
    nav.setAttribute("aria-label", "Window navigation");
    var backButton = makeButton("Back", ICONS.back);
    var forwardButton = makeButton("Forward", ICONS.forward);
    backButton.disabled = true;
    forwardButton.disabled = true;
    nav.appendChild(backButton);
    nav.appendChild(forwardButton);

    var drag = document.createElement("div");
    drag.className = "vanta-titlebar-drag";
    drag.setAttribute("data-vanta-drag", "");
    drag.textContent = appName;

    var controls = document.createElement("div");
    controls.className = "vanta-window-controls";
    var minimizeButton = makeButton("Minimize window", ICONS.minimize);
    var maximizeButton = makeButton("Maximize window", ICONS.maximize);
    var closeButton = makeButton("Close window", ICONS.close, "vanta-window-close");
    controls.appendChild(minimizeButton);
    controls.appendChild(maximizeButton);
    controls.appendChild(closeButton);

    var status = document.createElement("span");
    status.className = "vanta-window-status";
    status.setAttribute("role", "status");

    header.appendChild(nav);
    header.appendChild(drag);
    header.appendChild(controls);
    header.appendChild(status);

    var handles = [];
    EDGES.forEach(function (edge) {
      var handle = document.createElement("div");
      handle.className = "vanta-window-resize vanta-window-resize-" + edge;
      handle.setAttribute("aria-hidden", "true");
      handle.addEventListener("mousedown", function (event) {
        if (event.button !== 0 || maximized === true) return;
        event.preventDefault();
        send("resize-" + edge);
      });
      handles.push(handle);
      header.appendChild(handle);
    });

    function applyState(result) {
      if (disposed) return;
      if (!result || typeof result !== "object" || typeof result.maximized !== "boolean") return;
      maximized = result.maximized;
      document.documentElement.setAttribute("data-vanta-maximized", maximized ? "true" : "false");
      if (maximized) labelButton(maximizeButton, "Restore window", ICONS.restore);
      else labelButton(maximizeButton, "Maximize window", ICONS.maximize);
      status.textContent = "";
    }

    function showFailure() {
      if (disposed) return;
      status.textContent = STATUS_UNAVAILABLE;
    }

    function send(action) {
      // Always asynchronous; a bridge that throws synchronously counts as a failed call.
      Promise.resolve()
        .then(function () {
          return invoke(action);
        })
        .then(applyState, showFailure);
    }

    backButton.addEventListener("click", function () {
      navigation.back();
    });
    forwardButton.addEventListener("click", function () {
      navigation.forward();
    });
    minimizeButton.addEventListener("click", function () {
      send("minimize");
    });
    maximizeButton.addEventListener("click", function () {
      send("toggle-maximize");
    });
    closeButton.addEventListener("click", function () {
      send("close");
    });

    drag.addEventListener("mousedown", function (event) {
      if (event.button !== 0) return;
      var target = elementOf(event.target);
      if (target && target.closest(NOT_A_DRAG)) return;
      event.preventDefault();
      send(event.detail === 2 ? "toggle-maximize" : "drag");
    });

    function onResize() {
      if (stateTimer !== null) clearTimeout(stateTimer);
      stateTimer = setTimeout(function () {
        stateTimer = null;
        send("state");
      }, STATE_DELAY_MS);
    }
    window.addEventListener("resize", onResize);

    var controller = {
      setNavigation: function (next) {
        var value = next || {};
        navigation = {
          back: typeof value.back === "function" ? value.back : noop,
          forward: typeof value.forward === "function" ? value.forward : noop,
        };
        backButton.disabled = !value.canBack;
        forwardButton.disabled = !value.canForward;
      },
      dispose: function () {
        if (disposed) return;
        disposed = true;
        if (stateTimer !== null) clearTimeout(stateTimer);
        stateTimer = null;
        window.removeEventListener("resize", onResize);
        if (header.parentNode) header.parentNode.removeChild(header);
        document.documentElement.removeAttribute("data-vanta-desktop");
        if (window.__VANTA_TITLEBAR__ === controller) delete window.__VANTA_TITLEBAR__;
      },
    };

    document.documentElement.setAttribute("data-vanta-desktop", "");
    body.insertBefore(header, body.firstChild);
    window.__VANTA_TITLEBAR__ = controller;
    send("state");
    window.dispatchEvent(new Event("vanta-titlebar-ready"));
    return controller;
  }

  function invokeWindowCommand(action) {
    if (action === "close") {
      // The page decides when to close: it saves first, then asks the host itself.
      window.dispatchEvent(new Event("vanta-close-request"));
      return undefined;
    }
    var host = window.__ORLO_HOST__;
    if (!host || typeof host.invoke !== "function") {
      throw new Error("The desktop host bridge is missing.");
    }
    return host.invoke("vanta_window", { action: action });
  }

  if (!isTopLevel() || !isAppOrigin()) return;

  function start() {
    mountVantaTitlebar({ appName: APP_NAME, invoke: invokeWindowCommand });
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start, { once: true });
  } else {
    start();
  }
})();

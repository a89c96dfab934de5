// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  bindTitlebarNavigation,
  handleDragPress,
  hasHost,
  hostBridge,
  invoke,
  onCloseRequest,
  onTitlebarReady,
  openNoteWindow,
  POPUP_BLOCKED,
  titlebarController,
  windowCommand,
  WINDOW_CONTROL_UNAVAILABLE,
  type BridgeWindow,
  type TitlebarNavigation,
} from "./bridge";

interface FakeWindow extends BridgeWindow {
  calls: Array<{ command: string; args: unknown }>;
}

/** A window with its own event target and a host whose answer the test chooses. */
function fakeWindow(answer?: (command: string, args: unknown) => unknown): FakeWindow {
  const target = new EventTarget();
  const win: FakeWindow = {
    calls: [],
    addEventListener: (type, listener) => target.addEventListener(type, listener),
    removeEventListener: (type, listener) => target.removeEventListener(type, listener),
    dispatchEvent: (event) => target.dispatchEvent(event),
    location: { pathname: "/index.html" },
  };
  if (answer) {
    win.__ORLO_HOST__ = {
      invoke(command: string, args: unknown) {
        win.calls.push({ command, args });
        return answer(command, args);
      },
    };
  }
  return win;
}

afterEach(() => {
  document.body.replaceChildren();
  vi.restoreAllMocks();
});

describe("host detection", () => {
  it.each([
    ["no host object", undefined],
    ["null", null],
    ["a string", "host"],
    ["an object without invoke", {}],
    ["invoke that is not a function", { invoke: "x" }],
  ])("treats %s as a plain browser", (_name, host) => {
    const win = fakeWindow();
    win.__ORLO_HOST__ = host;
    expect(hostBridge(win)).toBeNull();
    expect(hasHost(win)).toBe(false);
  });

  it("finds the host and reads it again on every call", async () => {
    const win = fakeWindow(() => ({ maximized: false }));
    expect(hasHost(win)).toBe(true);
    await windowCommand("state", win);
    win.__ORLO_HOST__ = { invoke: () => Promise.resolve({ maximized: true }) };
    await expect(windowCommand("state", win)).resolves.toEqual({ maximized: true });
  });

  it("uses the real window by default", () => {
    expect(hasHost()).toBe(false);
    (window as unknown as BridgeWindow).__ORLO_HOST__ = { invoke: () => Promise.resolve(null) };
    try {
      expect(hasHost()).toBe(true);
    } finally {
      delete (window as unknown as BridgeWindow).__ORLO_HOST__;
    }
  });
});

describe("invoke", () => {
  it("passes the command and its arguments through and returns the result", async () => {
    const win = fakeWindow(() => Promise.resolve("note-4"));
    await expect(invoke("vanta_new_window", { token: "t" }, win)).resolves.toBe("note-4");
    expect(win.calls).toEqual([{ command: "vanta_new_window", args: { token: "t" } }]);
  });

  it.each([
    ["an Error", () => Promise.reject(new Error("Invalid window capability")), "Invalid window capability"],
    ["a string", () => Promise.reject("Invalid window capability"), "Invalid window capability"],
    ["an object with a message", () => Promise.reject({ message: "Nope" }), "Nope"],
    ["nothing", () => Promise.reject(undefined), "fallback text"],
    ["an empty Error", () => Promise.reject(new Error("")), "fallback text"],
    [
      "a synchronous throw",
      () => {
        throw new Error("thrown");
      },
      "thrown",
    ],
  ])("rejects with an Error carrying the host's text when it rejects with %s", async (_n, answer, text) => {
    const win = fakeWindow(answer);
    const failure = invoke("vanta_window", { action: "state" }, win, "fallback text");
    await expect(failure).rejects.toBeInstanceOf(Error);
    await expect(failure).rejects.toThrow(text);
  });

  it("rejects without a host", async () => {
    await expect(invoke("vanta_window", { action: "state" }, fakeWindow(), "no host")).rejects.toThrow(
      "no host",
    );
  });
});

describe("windowCommand", () => {
  it("sends the action and returns the reported state", async () => {
    const win = fakeWindow(() => Promise.resolve({ maximized: true, extra: 1 }));
    await expect(windowCommand("toggle-maximize", win)).resolves.toEqual({ maximized: true });
    expect(win.calls).toEqual([{ command: "vanta_window", args: { action: "toggle-maximize" } }]);
  });

  it.each([[null], ["yes"], [{ maximized: "true" }], [{}]])(
    "returns null for an answer without a state: %j",
    async (answer) => {
      await expect(
        windowCommand(
          "state",
          fakeWindow(() => Promise.resolve(answer)),
        ),
      ).resolves.toBeNull();
    },
  );

  it("fails with the fixed text, whatever the host said or when there is no host", async () => {
    const refused = fakeWindow(() =>
      Promise.reject(new Error("Only a local app window can control its own frame")),
    );
    await expect(windowCommand("drag", refused)).rejects.toThrow(WINDOW_CONTROL_UNAVAILABLE);
    await expect(windowCommand("drag", fakeWindow())).rejects.toThrow(WINDOW_CONTROL_UNAVAILABLE);
  });
});

describe("openNoteWindow", () => {
  const token = "0f8fad5b-d9cb-469f-a165-70867728950e";

  it("asks the host for a note window with the token", async () => {
    const win = fakeWindow(() => Promise.resolve("note-1"));
    win.open = vi.fn(() => null);
    await expect(openNoteWindow(token, win)).resolves.toBeUndefined();
    expect(win.calls).toEqual([{ command: "vanta_new_window", args: { token } }]);
    expect(win.open).not.toHaveBeenCalled();
  });

  it("passes the host's refusal through unchanged", async () => {
    const win = fakeWindow(() => Promise.reject(new Error("Up to eight note windows can be open at once")));
    await expect(openNoteWindow(token, win)).rejects.toThrow("Up to eight note windows can be open at once");
  });

  it("opens a pop-up at the current path without a host and cuts its opener", async () => {
    const win = fakeWindow();
    win.location = { pathname: "/app/index.html" };
    const popup = { opener: win as unknown };
    const open = vi.fn((_url: string, _name: string, _features: string) => popup);
    win.open = open;
    await openNoteWindow(token, win);
    expect(open).toHaveBeenCalledWith(
      `/app/index.html?vanta-window=${token}`,
      `vanta-${token}`,
      "popup,width=1000,height=760",
    );
    expect(popup.opener).toBeNull();
  });

  it("reports a blocked pop-up", async () => {
    const win = fakeWindow();
    win.open = () => null;
    await expect(openNoteWindow(token, win)).rejects.toThrow(POPUP_BLOCKED);
  });
});

describe("page events", () => {
  it.each([
    ["vanta-close-request", onCloseRequest],
    ["vanta-titlebar-ready", onTitlebarReady],
  ])("%s reaches the handler until it is removed", (type, subscribe) => {
    const win = fakeWindow();
    const handler = vi.fn();
    const stop = subscribe(handler, win);
    win.dispatchEvent(new Event(type));
    win.dispatchEvent(new Event(type));
    stop();
    win.dispatchEvent(new Event(type));
    expect(handler).toHaveBeenCalledTimes(2);
  });

  it("does nothing without a window", () => {
    expect(() => onCloseRequest(() => {}, undefined)()).not.toThrow();
  });
});

describe("title-bar navigation", () => {
  function fakeController() {
    return { setNavigation: vi.fn<(n: TitlebarNavigation) => void>(), dispose: vi.fn() };
  }

  it("finds only a controller with both functions", () => {
    const win = fakeWindow();
    expect(titlebarController(win)).toBeNull();
    win.__VANTA_TITLEBAR__ = { setNavigation() {} };
    expect(titlebarController(win)).toBeNull();
    const controller = fakeController();
    win.__VANTA_TITLEBAR__ = controller;
    expect(titlebarController(win)).toBe(controller);
  });

  it("applies the last registration when the chrome mounts later, and resets it on dispose", () => {
    const win = fakeWindow();
    const binding = bindTitlebarNavigation(win);
    const back = vi.fn();
    const forward = vi.fn();
    binding.update({ canBack: true, canForward: false, back, forward });

    const controller = fakeController();
    win.__VANTA_TITLEBAR__ = controller;
    win.dispatchEvent(new Event("vanta-titlebar-ready"));
    expect(controller.setNavigation).toHaveBeenLastCalledWith({
      canBack: true,
      canForward: false,
      back,
      forward,
    });

    binding.update({ canBack: false, canForward: true, back, forward });
    expect(controller.setNavigation).toHaveBeenLastCalledWith({
      canBack: false,
      canForward: true,
      back,
      forward,
    });

    binding.dispose();
    const reset = controller.setNavigation.mock.lastCall?.[0];
    expect(reset).toMatchObject({ canBack: false, canForward: false });
    reset?.back();
    reset?.forward();
    expect(back).not.toHaveBeenCalled();
    expect(forward).not.toHaveBeenCalled();

    // After dispose, neither a new mount nor an update touches the chrome.
    const calls = controller.setNavigation.mock.calls.length;
    win.dispatchEvent(new Event("vanta-titlebar-ready"));
    binding.update({ canBack: true, canForward: true, back, forward });
    expect(controller.setNavigation).toHaveBeenCalledTimes(calls);
  });
});

describe("page drag regions", () => {
  function toolbar(): HTMLElement {
    const bar = document.createElement("div");
    bar.innerHTML = `
      <span id="title">Expenses</span>
      <button id="button"><span id="inside-button">Add</span></button>
      <a id="link" href="#/x">Link</a>
      <div role="tablist"><span id="tab">Tab</span></div>
      <input id="input" />
      <div id="editable" contenteditable="true">text</div>
      <div role="menu" id="menu">
        <div role="menuitem" tabindex="-1"><span id="menu-label">Close pane</span></div>
        <div role="separator" id="menu-divider"></div>
      </div>
      <ul role="listbox"><li role="option" id="option">Groceries</li></ul>
      <div role="dialog"><p id="in-dialog">Remove this rule?</p></div>
      <span role="switch" id="switch">On</span>
      <span tabindex="0" id="focusable">Chip</span>`;
    document.body.append(bar);
    return bar;
  }

  function press(target: EventTarget | null, init: { button?: number; detail?: number } = {}) {
    return { button: init.button ?? 0, detail: init.detail ?? 1, target, preventDefault: vi.fn() };
  }

  const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

  it.each([
    ["a plain press", "title", {}, "drag"],
    ["a double press", "title", { detail: 2 }, "toggle-maximize"],
    ["a triple press", "title", { detail: 3 }, "drag"],
    ["a press on the toolbar itself", null, {}, "drag"],
  ])("%s asks the host for %s", async (_n, id, init, action) => {
    const bar = toolbar();
    const win = fakeWindow(() => Promise.resolve({ maximized: false }));
    const event = press(id ? document.getElementById(id) : bar, init);
    expect(handleDragPress(event, vi.fn(), win)).toBe(true);
    expect(event.preventDefault).toHaveBeenCalled();
    await flush();
    expect(win.calls).toEqual([{ command: "vanta_window", args: { action } }]);
  });

  it.each([
    ["a secondary button", "title", { button: 2 }],
    ["a button", "button", {}],
    ["something inside a button", "inside-button", {}],
    ["a link", "link", {}],
    ["a tab list", "tab", {}],
    ["a text field", "input", {}],
    ["editable text", "editable", {}],
    ["a menu entry's label", "menu-label", {}],
    ["a divider inside a menu", "menu-divider", {}],
    ["an option of a list box", "option", {}],
    ["text inside a dialog", "in-dialog", {}],
    ["a switch", "switch", {}],
    ["a focusable element", "focusable", {}],
  ])("leaves %s alone", async (_n, id, init) => {
    toolbar();
    const win = fakeWindow(() => Promise.resolve({ maximized: false }));
    const event = press(document.getElementById(id), init);
    expect(handleDragPress(event, vi.fn(), win)).toBe(false);
    expect(event.preventDefault).not.toHaveBeenCalled();
    await flush();
    expect(win.calls).toEqual([]);
  });

  it("judges a press by what lies inside the region, not by the region itself", async () => {
    // A focusable, labelled toolbar is still a drag region; a menu drawn outside it (reached
    // through the component tree) is not part of it.
    const bar = toolbar();
    bar.setAttribute("tabindex", "0");
    bar.setAttribute("role", "group");
    const elsewhere = document.createElement("div");
    elsewhere.innerHTML = `<span id="portal-text">Keyboard shortcuts</span>`;
    document.body.append(elsewhere);
    const win = fakeWindow(() => Promise.resolve({ maximized: false }));
    const on = (id: string) => ({ ...press(document.getElementById(id)), currentTarget: bar });
    expect(handleDragPress(on("title"), vi.fn(), win)).toBe(true);
    expect(handleDragPress(on("portal-text"), vi.fn(), win)).toBe(false);
    expect(handleDragPress(on("menu-label"), vi.fn(), win)).toBe(false);
    await flush();
    expect(win.calls).toEqual([{ command: "vanta_window", args: { action: "drag" } }]);
  });

  it("does nothing without a host", () => {
    const bar = toolbar();
    const event = press(bar);
    const onFailure = vi.fn();
    expect(handleDragPress(event, onFailure, fakeWindow())).toBe(false);
    expect(event.preventDefault).not.toHaveBeenCalled();
    expect(onFailure).not.toHaveBeenCalled();
  });

  it("reports the fixed text when the host refuses", async () => {
    const bar = toolbar();
    const win = fakeWindow(() =>
      Promise.reject(new Error("Only a local app window can control its own frame")),
    );
    const onFailure = vi.fn();
    handleDragPress(press(bar), onFailure, win);
    await flush();
    expect(onFailure).toHaveBeenCalledWith(WINDOW_CONTROL_UNAVAILABLE);
  });

  it("handles a press whose target is a text node", async () => {
    const bar = toolbar();
    const text = document.getElementById("inside-button")?.firstChild ?? null;
    const win = fakeWindow(() => Promise.resolve({ maximized: false }));
    expect(handleDragPress(press(text), vi.fn(), win)).toBe(false);
    expect(handleDragPress(press(bar.firstChild), vi.fn(), win)).toBe(true);
  });
});

describe("with the host's own bridge shim", () => {
  // The shim the host injects before any page script; the page must read it as it is.
  const shim = readFileSync(
    join(dirname(fileURLToPath(import.meta.url)), "../host/linux/bridge-shim.js"),
    "utf8",
  );

  // What the host writes into the shim's origin list: on WebKitGTK only the custom scheme.
  const CUSTOM_SCHEME_ONLY = ["orlo://localhost"];
  const WITH_VIRTUAL_HOSTS = ["orlo://localhost", "http://orlo.localhost", "https://orlo.localhost"];

  function shimWindow(
    reply: (message: string) => Promise<unknown>,
    where = { protocol: "orlo:", host: "localhost" },
    origins = CUSTOM_SCHEME_ONLY,
  ) {
    const win = fakeWindow() as FakeWindow & { top?: unknown; webkit?: unknown };
    win.top = win;
    win.webkit = {
      messageHandlers: {
        orlo: {
          postMessage(message: string) {
            win.calls.push({ command: "post", args: JSON.parse(message) });
            return reply(message);
          },
        },
      },
    };
    new Function("window", "location", shim.replace("__APP_ORIGINS_JSON__", JSON.stringify(origins)))(
      win,
      where,
    );
    return win;
  }

  it("carries commands and results through", async () => {
    const win = shimWindow(() => Promise.resolve(JSON.stringify({ maximized: true })));
    await expect(windowCommand("toggle-maximize", win)).resolves.toEqual({ maximized: true });
    expect(win.calls).toEqual([
      { command: "post", args: { command: "vanta_window", args: { action: "toggle-maximize" } } },
    ]);
  });

  it("passes the host's error text through to a note-window opening", async () => {
    for (const refusal of [
      () => Promise.reject(new Error("Up to eight note windows can be open at once")),
      () => Promise.reject("Up to eight note windows can be open at once"),
    ]) {
      const win = shimWindow(refusal);
      await expect(openNoteWindow("0f8fad5b-d9cb-469f-a165-70867728950e", win)).rejects.toThrow(
        "Up to eight note windows can be open at once",
      );
    }
  });

  it("is absent on any other origin, so the page acts as a plain browser", () => {
    const win = shimWindow(() => Promise.resolve("null"), { protocol: "https:", host: "example.com" });
    expect(hasHost(win)).toBe(false);
  });

  it.each([
    ["http:", "orlo.localhost", false],
    ["https:", "orlo.localhost", false],
    ["http:", "orlo.localhost:80", false],
    ["http:", "127.0.0.1", false],
    ["orlo:", "localhost:1", false],
    ["orlo:", "localhost", true],
  ])("on %s//%s, where the web view maps no virtual host, is present: %s", (protocol, host, present) => {
    const win = shimWindow(() => Promise.resolve("null"), { protocol, host });
    expect(hasHost(win)).toBe(present);
  });

  it("answers the local host name only where the host lists it", () => {
    const where = { protocol: "https:", host: "orlo.localhost" };
    expect(hasHost(shimWindow(() => Promise.resolve("null"), where, WITH_VIRTUAL_HOSTS))).toBe(true);
  });
});

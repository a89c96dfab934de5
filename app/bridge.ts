// The page's only road to the desktop host: the two window commands, the two page events the
// chrome and the host fire, and the title-bar controller. In a plain browser tab there is no
// host; every function here still works (commands fail, note windows open as pop-ups).

export const WINDOW_ACTIONS = [
  "state",
  "minimize",
  "toggle-maximize",
  "close",
  "drag",
  "resize-north",
  "resize-south",
  "resize-east",
  "resize-west",
  "resize-north-east",
  "resize-north-west",
  "resize-south-east",
  "resize-south-west",
] as const;

export type WindowAction = (typeof WINDOW_ACTIONS)[number];
export type HostCommand = "vanta_window" | "vanta_new_window";

export interface WindowState {
  maximized: boolean;
}

export interface HostBridge {
  invoke(command: HostCommand, args: Record<string, unknown>): Promise<unknown>;
}

export interface TitlebarNavigation {
  canBack: boolean;
  canForward: boolean;
  back: () => void;
  forward: () => void;
}

export interface TitlebarController {
  setNavigation(navigation: TitlebarNavigation): void;
  dispose(): void;
}

export const CLOSE_REQUEST_EVENT = "vanta-close-request";
export const TITLEBAR_READY_EVENT = "vanta-titlebar-ready";
export const WINDOW_CONTROL_UNAVAILABLE = "Window control unavailable. Use the desktop window menu.";
export const POPUP_BLOCKED = "The new window was blocked. Allow local app windows and try again.";
const NO_HOST = "The desktop host is not available.";

/** The parts of `window` this module touches; tests pass their own. */
export interface BridgeWindow {
  addEventListener(type: string, listener: () => void): void;
  removeEventListener(type: string, listener: () => void): void;
  dispatchEvent(event: Event): boolean;
  open?: (url: string, target: string, features: string) => { opener: unknown } | null;
  location?: { pathname: string };
  __ORLO_HOST__?: unknown;
  __VANTA_TITLEBAR__?: unknown;
}

function currentWindow(): BridgeWindow | undefined {
  return typeof window === "undefined" ? undefined : (window as unknown as BridgeWindow);
}

/** The host's bridge object, or null in a plain browser. Read on every call, never cached. */
export function hostBridge(win: BridgeWindow | undefined = currentWindow()): HostBridge | null {
  const host = win?.__ORLO_HOST__;
  if (typeof host !== "object" || host === null) return null;
  const call: unknown = (host as { invoke?: unknown }).invoke;
  if (typeof call !== "function") return null;
  return {
    invoke: (command, args) => Promise.resolve(call.call(host, command, args)),
  };
}

export function hasHost(win: BridgeWindow | undefined = currentWindow()): boolean {
  return hostBridge(win) !== null;
}

/** Turns whatever the bridge rejected with into an Error whose message is the host's text. */
export function toHostError(reason: unknown, fallback: string): Error {
  if (reason instanceof Error) return reason.message ? reason : new Error(fallback);
  if (typeof reason === "string" && reason.trim() !== "") return new Error(reason);
  if (typeof reason === "object" && reason !== null) {
    const message: unknown = (reason as { message?: unknown }).message;
    if (typeof message === "string" && message.trim() !== "") return new Error(message);
  }
  return new Error(fallback);
}

/** Calls a host command. Rejects with an Error carrying the host's text (or `fallback`). */
export async function invoke(
  command: HostCommand,
  args: Record<string, unknown>,
  win: BridgeWindow | undefined = currentWindow(),
  fallback: string = NO_HOST,
): Promise<unknown> {
  const host = hostBridge(win);
  if (!host) throw new Error(fallback);
  try {
    return await host.invoke(command, args);
  } catch (reason) {
    throw toHostError(reason, fallback);
  }
}

function isWindowState(value: unknown): value is WindowState {
  return (
    typeof value === "object" &&
    value !== null &&
    typeof (value as { maximized?: unknown }).maximized === "boolean"
  );
}

/**
 * Runs a window action on this window. Resolves with the reported state, or null when the
 * answer carries none. Any failure, a missing host included, rejects with the fixed text the
 * page shows for window controls.
 */
export async function windowCommand(
  action: WindowAction,
  win: BridgeWindow | undefined = currentWindow(),
): Promise<WindowState | null> {
  try {
    const result = await invoke("vanta_window", { action }, win, WINDOW_CONTROL_UNAVAILABLE);
    return isWindowState(result) ? { maximized: result.maximized } : null;
  } catch {
    throw new Error(WINDOW_CONTROL_UNAVAILABLE);
  }
}

/**
 * Opens a note window that will pick up its vault over the handover channel named by `token`.
 * With the host this is `vanta_new_window` (its error texts pass through unchanged); in a plain
 * browser a pop-up at the current path carries the token in its query.
 */
export async function openNoteWindow(
  token: string,
  win: BridgeWindow | undefined = currentWindow(),
): Promise<void> {
  if (hasHost(win)) {
    await invoke("vanta_new_window", { token }, win, "The note window could not be opened.");
    return;
  }
  if (!win?.open || !win.location) throw new Error(POPUP_BLOCKED);
  const url = `${win.location.pathname}?${new URLSearchParams({ "vanta-window": token }).toString()}`;
  const popup = win.open(url, `vanta-${token}`, "popup,width=1000,height=760");
  if (!popup) throw new Error(POPUP_BLOCKED);
  // The windows talk over the handover channel only; the pop-up keeps no handle on this one.
  popup.opener = null;
}

function listen(type: string, handler: () => void, win: BridgeWindow | undefined): () => void {
  if (!win) return () => {};
  const listener = () => handler();
  win.addEventListener(type, listener);
  return () => win.removeEventListener(type, listener);
}

/** Runs `handler` on every close request (the OS close hook or the chrome's Close button). */
export function onCloseRequest(
  handler: () => void,
  win: BridgeWindow | undefined = currentWindow(),
): () => void {
  return listen(CLOSE_REQUEST_EVENT, handler, win);
}

/** Runs `handler` whenever the chrome has mounted its title bar. */
export function onTitlebarReady(
  handler: () => void,
  win: BridgeWindow | undefined = currentWindow(),
): () => void {
  return listen(TITLEBAR_READY_EVENT, handler, win);
}

/** The chrome's controller, when the title bar is mounted. */
export function titlebarController(
  win: BridgeWindow | undefined = currentWindow(),
): TitlebarController | null {
  const controller = win?.__VANTA_TITLEBAR__;
  if (typeof controller !== "object" || controller === null) return null;
  const setNavigation: unknown = (controller as { setNavigation?: unknown }).setNavigation;
  const dispose: unknown = (controller as { dispose?: unknown }).dispose;
  if (typeof setNavigation !== "function" || typeof dispose !== "function") return null;
  return controller as TitlebarController;
}

const noop = () => {};
const NO_NAVIGATION: TitlebarNavigation = {
  canBack: false,
  canForward: false,
  back: noop,
  forward: noop,
};

export interface TitlebarNavigationBinding {
  /** Reports what Back and Forward can do now, with the functions they run. */
  update(navigation: TitlebarNavigation): void;
  /** Resets both buttons to disabled no-ops and stops following the chrome. */
  dispose(): void;
}

/**
 * Keeps the title bar's Back and Forward in step with the page. The chrome may mount after
 * the page (or mount again), so the last registration is re-applied on every ready event.
 */
export function bindTitlebarNavigation(
  win: BridgeWindow | undefined = currentWindow(),
): TitlebarNavigationBinding {
  let current: TitlebarNavigation = NO_NAVIGATION;
  const apply = () => titlebarController(win)?.setNavigation(current);
  const stop = onTitlebarReady(apply, win);
  let active = true;
  return {
    update(navigation) {
      if (!active) return;
      current = { ...navigation };
      apply();
    },
    dispose() {
      if (!active) return;
      active = false;
      stop();
      current = NO_NAVIGATION;
      apply();
    },
  };
}

/**
 * Marks the document as showing the workspace: the title bar then lies over the panes' own
 * toolbars (which carry their own Back and Forward) and keeps only the window controls. Returns
 * the function that takes the mark away again.
 */
export function layTitlebarOverWorkspace(
  root: Element | undefined = typeof document === "undefined" ? undefined : document.documentElement,
): () => void {
  if (!root) return () => {};
  root.setAttribute("data-vanta-note-workspace", "");
  return () => root.removeAttribute("data-vanta-note-workspace");
}

export interface DragPress {
  button: number;
  detail: number;
  target: EventTarget | null;
  /** The drag region the handler sits on; a press from outside it (a portal) is not its own. */
  currentTarget?: EventTarget | null;
  preventDefault(): void;
}

// Anything a person presses to work with keeps its own presses: the window never moves from a
// press that starts on a control, inside an open menu, list box or dialog, or on any element
// with an interactive role.
const INTERACTIVE_ROLES = [
  "button",
  "link",
  "checkbox",
  "radio",
  "switch",
  "slider",
  "spinbutton",
  "textbox",
  "searchbox",
  "combobox",
  "listbox",
  "option",
  "menu",
  "menubar",
  "menuitem",
  "menuitemcheckbox",
  "menuitemradio",
  "tab",
  "tablist",
  "tree",
  "treeitem",
  "grid",
  "gridcell",
  "dialog",
  "alertdialog",
  "scrollbar",
  "tooltip",
];
const NOT_A_DRAG = [
  "button",
  "a",
  "input",
  "textarea",
  "select",
  "label",
  "summary",
  "dialog",
  '[contenteditable]:not([contenteditable="false"])',
  '[tabindex]:not([tabindex^="-"])',
  ...INTERACTIVE_ROLES.map((role) => `[role="${role}"]`),
].join(", ");

function asElement(target: EventTarget | null | undefined): Element | null {
  const node = target as { nodeType?: number; parentElement?: unknown } | null | undefined;
  if (!node || typeof node.nodeType !== "number") return null;
  const element = (node.nodeType === 1 ? node : node.parentElement) as Element | null;
  return element && typeof element.closest === "function" ? element : null;
}

/** Whether a press on `target` belongs to something other than the bare region. */
function startsOnControl(target: EventTarget | null, region?: EventTarget | null): boolean {
  const element = asElement(target);
  if (!element) return false;
  const bound = asElement(region);
  if (!bound) return element.closest(NOT_A_DRAG) !== null;
  // A press that reached the region only through the component tree (a menu or dialog drawn
  // elsewhere in the document) never moves the window.
  if (!bound.contains(element)) return true;
  // Only what lies inside the region counts: the region itself may be focusable or labelled.
  for (let at: Element | null = element; at && at !== bound; at = at.parentElement) {
    if (at.matches(NOT_A_DRAG)) return true;
  }
  return false;
}

/**
 * Mouse-down handler for page drag regions (toolbars). Returns true when the press was taken
 * for the window; `onFailure` receives the text to show as a toast when the host refuses.
 */
export function handleDragPress(
  event: DragPress,
  onFailure: (message: string) => void,
  win: BridgeWindow | undefined = currentWindow(),
): boolean {
  if (event.button !== 0 || !hasHost(win) || startsOnControl(event.target, event.currentTarget)) {
    return false;
  }
  event.preventDefault();
  windowCommand(event.detail === 2 ? "toggle-maximize" : "drag", win).catch((error: unknown) => {
    onFailure(error instanceof Error ? error.message : WINDOW_CONTROL_UNAVAILABLE);
  });
  return true;
}

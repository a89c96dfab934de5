import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import type { BrowserContext, BrowserContextOptions, Page } from "playwright-core";
import type { PageSession } from "./page-session";
import { declaredPolicy, type PageServer } from "./server";

const read = (path: string) => readFileSync(fileURLToPath(new URL(path, import.meta.url)), "utf8");

/**
 * The chrome script with its tokens replaced, as the host does before injecting it. With
 * `origins` null the origin token stays, as with a host that only writes the app name.
 */
export function chromeScript(origins: string[] | null, appName = "Orlo Money"): string {
  const source = read("../../host/chrome/titlebar.js");
  for (const token of ["__APP_NAME_JSON__", "__APP_ORIGINS_JSON__"]) {
    if (source.split(token).length !== 2) throw new Error(`${token} must occur exactly once`);
  }
  return source
    .replace("__APP_NAME_JSON__", () => JSON.stringify(appName))
    .replace("__APP_ORIGINS_JSON__", (token) => (origins ? JSON.stringify(origins) : token));
}

/** The page's own policy, from the document the page build starts from. */
export function sourcePolicy(): string {
  return declaredPolicy(read("../../assets/index.html"), "assets/index.html");
}

/**
 * What the fake host answers. "ok" keeps a maximised flag that "toggle-maximize" flips;
 * "reject" and "throw" fail the way a refused command and a broken bridge do; "answer" returns
 * `answer` as it stands.
 */
export type HostMode = "ok" | "reject" | "throw" | "answer";

export interface HostRecord {
  calls: Array<{ command: string; args: unknown }>;
  ready: number;
  closeRequests: number;
  /** Whether the default action was prevented, per mouse press that reached the document. */
  pressesPrevented: boolean[];
}

// Runs before the chrome script, as the host's shim does. Records everything the chrome does.
function fakeHost(withBridge: boolean): void {
  const state = {
    calls: [] as Array<{ command: string; args: unknown }>,
    ready: 0,
    closeRequests: 0,
    pressesPrevented: [] as boolean[],
    mode: "ok" as string,
    maximized: false,
    answer: undefined as unknown,
  };
  (window as unknown as { __chromeTest: typeof state }).__chromeTest = state;
  window.addEventListener("vanta-titlebar-ready", () => state.ready++);
  window.addEventListener("vanta-close-request", () => state.closeRequests++);
  // Bubbling listener on the window: it sees the press after the chrome's own handlers ran.
  window.addEventListener("mousedown", (event) => state.pressesPrevented.push(event.defaultPrevented));
  if (!withBridge) return;
  const host = {
    invoke(command: string, args: { action?: string }) {
      state.calls.push({ command, args });
      if (state.mode === "throw") throw new Error("bridge broke");
      if (state.mode === "reject")
        return Promise.reject(new Error("Only a local app window can control its own frame"));
      if (state.mode === "answer") return Promise.resolve(state.answer);
      if (args.action === "toggle-maximize") state.maximized = !state.maximized;
      return Promise.resolve({ maximized: state.maximized });
    },
  };
  Object.defineProperty(window, "__ORLO_HOST__", { value: Object.freeze(host) });
}

export interface ChromeSetup {
  /** Origins the chrome accepts; defaults to the test server's; null leaves the token. */
  origins?: string[] | null;
  /** Inject the chrome script this many times (a document-start script may run again). */
  injections?: number;
  /** Without the host's bridge, as in a plain browser. */
  withBridge?: boolean;
}

export async function installChrome(context: BrowserContext, server: PageServer, setup: ChromeSetup = {}) {
  await context.addInitScript(fakeHost, setup.withBridge ?? true);
  const script = chromeScript(setup.origins === undefined ? [server.origin] : setup.origins);
  for (let i = 0; i < (setup.injections ?? 1); i++) await context.addInitScript({ content: script });
}

/** The window size the chrome tests lay out against. */
const WINDOW: BrowserContextOptions = { viewport: { width: 900, height: 600 } };

/** A page in a new profile with the fake host and the chrome script installed, not yet navigated. */
export async function newChromePage(
  session: PageSession,
  setup: ChromeSetup = {},
  options: BrowserContextOptions = WINDOW,
): Promise<Page> {
  const context = await session.newContext(options);
  await installChrome(context, session.server, setup);
  return context.newPage();
}

const FIXTURE_CSS = "/chrome-test/titlebar.css";

/** A small document under the page's policy that links the chrome's style sheet. */
export function serveFixtures(server: PageServer): void {
  const policy = sourcePolicy();
  server.extra.set(FIXTURE_CSS, {
    type: "text/css; charset=utf-8",
    body: read("../../host/chrome/titlebar.css"),
  });
  server.extra.set("/chrome-test/index.html", {
    type: "text/html; charset=utf-8",
    body: `<!doctype html>
<html lang="en" data-theme="light">
<head>
<meta charset="utf-8" />
<meta http-equiv="Content-Security-Policy" content="${policy}" />
<link rel="icon" href="data:," />
<link rel="stylesheet" href="${FIXTURE_CSS}" />
<title>Orlo Money</title>
</head>
<body><div id="app"><p>Page content</p></div></body>
</html>`,
  });
  // The app's own policy forbids frames; this page exists only to show a framed document.
  server.extra.set("/chrome-test/framed.html", {
    type: "text/html; charset=utf-8",
    body: `<!doctype html>
<html lang="en">
<head><meta charset="utf-8" /><title>Frame holder</title></head>
<body><iframe id="inner" src="/chrome-test/index.html" width="600" height="400"></iframe></body>
</html>`,
  });
}

export const fixtureUrl = (server: PageServer, name = "index.html") => `${server.origin}/chrome-test/${name}`;

export function hostRecord(page: Page): Promise<HostRecord> {
  return page.evaluate(() => {
    const s = (window as unknown as { __chromeTest: HostRecord }).__chromeTest;
    return {
      calls: s.calls.slice(),
      ready: s.ready,
      closeRequests: s.closeRequests,
      pressesPrevented: s.pressesPrevented.slice(),
    };
  });
}

/** The actions sent to `vanta_window`, in order. */
export async function sentActions(page: Page): Promise<string[]> {
  const { calls } = await hostRecord(page);
  return calls.map((call) => (call.args as { action: string }).action);
}

export function setHostMode(page: Page, mode: HostMode, answer?: unknown): Promise<void> {
  return page.evaluate(
    ([m, a]) => {
      const s = (window as unknown as { __chromeTest: { mode: string; answer: unknown } }).__chromeTest;
      s.mode = m as string;
      s.answer = a;
    },
    [mode, answer] as const,
  );
}

export function clearCalls(page: Page): Promise<void> {
  return page.evaluate(() => {
    const s = (window as unknown as { __chromeTest: HostRecord }).__chromeTest;
    s.calls.length = 0;
    s.pressesPrevented.length = 0;
  });
}

/** Waits for the chrome's first state report to land. */
export async function waitForChrome(page: Page): Promise<void> {
  await page.waitForSelector("header[data-vanta-titlebar]", { state: "attached" });
  await page.waitForFunction(() => document.documentElement.hasAttribute("data-vanta-maximized"));
}

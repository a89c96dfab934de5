import { afterAll, afterEach, beforeAll } from "vitest";
import type { BrowserContextOptions } from "playwright-core";
import { launchBrowser, type Browser, type BrowserContext } from "./browser";
import { startPageServer, type PageServer } from "./server";

/**
 * The page server and one browser shared by the tests of a file. Profiles made through
 * `newContext` close after each test, so a failing test does not leave its windows open.
 */
export class PageSession {
  #server: PageServer | undefined;
  #browser: Browser | undefined;
  #contexts: BrowserContext[] = [];
  readonly #prepare: ((server: PageServer) => void | Promise<void>) | undefined;

  constructor(prepare?: (server: PageServer) => void | Promise<void>) {
    this.#prepare = prepare;
  }

  get server(): PageServer {
    if (!this.#server) throw new Error("The page server starts before the first test");
    return this.#server;
  }

  get browser(): Browser {
    if (!this.#browser) throw new Error("The browser starts before the first test");
    return this.#browser;
  }

  /** The app's own document on the test server. */
  get appUrl(): string {
    return `${this.server.origin}/index.html`;
  }

  async newContext(options?: BrowserContextOptions): Promise<BrowserContext> {
    const context = await this.browser.newContext(options);
    this.#contexts.push(context);
    return context;
  }

  async start(): Promise<void> {
    this.#server = await startPageServer();
    await this.#prepare?.(this.#server);
    this.#browser = await launchBrowser();
  }

  async closeContexts(): Promise<void> {
    const open = this.#contexts.splice(0);
    for (const context of open) await context.close();
  }

  async stop(): Promise<void> {
    await this.#browser?.close();
    await this.#server?.close();
  }
}

/** Starts the session before the file's tests and ends it after them. */
export function inHooks<S extends PageSession>(session: S): S {
  beforeAll(() => session.start());
  afterEach(() => session.closeContexts());
  afterAll(() => session.stop());
  return session;
}

/**
 * The usual setup of a test file: the built page served on 127.0.0.1 and a headless browser.
 * `prepare` adds files to the server before the browser starts.
 */
export function usePageSession(prepare?: (server: PageServer) => void | Promise<void>): PageSession {
  return inHooks(new PageSession(prepare));
}

// Interaction speed of the built page in Chromium, reusable by every screen's benchmark:
// open a generated vault in a fresh profile, then time real input events (Playwright
// clicks, keys, fills) to the first painted frame that shows their result.
//
//   const screen = await openGeneratedVault(browser, origin, { records: 20_000, seed: 1 });
//   const ms = await timeInteraction(screen.page, ".mp-result-line", () => page.keyboard.type("a"));
//   const longest = await longestTaskDuring(screen.page, () => page.keyboard.type("shop", { delay: 80 }));
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll } from "vitest";
import { launchBrowser } from "../e2e/support/browser";
import { startPageServer, type PageServer } from "../e2e/support/server";
import type { VaultContent, VaultRecord } from "../app/store/types";
import { openSeeded, serveBlank } from "../e2e/support/money-vault";
import { generateVault } from "./vault-generator";

export interface OpenedVault {
  page: Page;
  records: number;
}

/** A fresh profile holding the generated vault, unlocked on the money page at `hash`. */
type VaultOptions = Parameters<typeof openGeneratedVault>[2];

/**
 * Serves the built page and runs Chromium for one benchmark file (started before its
 * benchmarks, stopped after them); `open` unlocks a generated vault in a new context.
 */
export function benchPage(): { open: (options: VaultOptions) => Promise<OpenedVault> } {
  let server: PageServer | undefined;
  let browser: Browser | undefined;
  beforeAll(async () => {
    server = await startPageServer();
    serveBlank(server);
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  return {
    open: (options) => {
      if (!browser || !server) throw new Error("The benchmark page is not running");
      return openGeneratedVault(browser, server.origin, options);
    },
  };
}

export async function openGeneratedVault(
  browser: Browser,
  origin: string,
  options: { records: number; seed: number; hash?: string; extraRecords?: readonly VaultRecord[] },
): Promise<OpenedVault> {
  const context = await browser.newContext({
    viewport: { width: 1100, height: 760 },
    reducedMotion: "reduce",
  });
  const page = await context.newPage();
  page.on("pageerror", (e) => console.error(e));
  const generated = generateVault({ records: options.records, seed: options.seed }) as VaultContent;
  const content = { ...generated, recs: [...generated.recs, ...(options.extraRecords ?? [])] };
  await openSeeded(page, origin, content, options.hash ?? "");
  // Evaluated over the debugging protocol, which the page's script policy does not govern.
  await page.evaluate(PROBE);
  return { page, records: content.recs.length };
}

// In the page: the first input event after arming starts the clock; the clock stops
// after the first frame (rAF, then a task so the frame has painted) in which the
// watched element's text differs from its text when armed.
const PROBE = `
window.__probe = {
  arm(selector) {
    const el = document.querySelector(selector);
    const before = el ? el.textContent : null;
    let start = null;
    const types = ["pointerdown", "keydown", "input", "change"];
    const onEvent = (e) => {
      if (start === null) start = e.timeStamp;
    };
    for (const t of types) document.addEventListener(t, onEvent, true);
    this.pending = new Promise((resolve) => {
      const armedAt = performance.now();
      const check = () => {
        // A change that never shows must not hang the run (an idle vault locks itself).
        if (performance.now() - armedAt > 5000) return resolve(Number.NaN);
        const now = document.querySelector(selector);
        const text = now ? now.textContent : null;
        if (start !== null && text !== before) {
          setTimeout(() => {
            for (const t of types) document.removeEventListener(t, onEvent, true);
            resolve(performance.now() - start);
          }, 0);
        } else requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    });
  },
  settle() {
    return this.pending;
  },
  watchTasks() {
    this.longest = 0;
    this.observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) this.longest = Math.max(this.longest, entry.duration);
    });
    this.observer.observe({ type: "longtask" });
  },
  stopTasks() {
    this.observer.disconnect();
    return this.longest;
  },
};
`;

/** Milliseconds from the input event `act` causes to the painted frame where `selector`'s text changed. */
export async function timeInteraction(
  page: Page,
  selector: string,
  act: () => Promise<void>,
): Promise<number> {
  await page.evaluate(
    (s) => (window as unknown as { __probe: { arm(s: string): void } }).__probe.arm(s),
    selector,
  );
  await act();
  return page.evaluate(() =>
    (window as unknown as { __probe: { settle(): Promise<number> } }).__probe.settle(),
  );
}

/** The longest main-thread task (over 50 ms, as Chromium reports them; 0 when none) while `act` runs. */
export async function longestTaskDuring(page: Page, act: () => Promise<void>): Promise<number> {
  await page.evaluate(() => (window as unknown as { __probe: { watchTasks(): void } }).__probe.watchTasks());
  await act();
  await page.waitForTimeout(300);
  return page.evaluate(() => (window as unknown as { __probe: { stopTasks(): number } }).__probe.stopTasks());
}

/** NaN for no values (one round has no "back to the overview" sample). */
export function median(values: readonly number[]): number {
  if (values.length === 0) return Number.NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

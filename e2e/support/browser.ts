import { mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";

const chromiumPath = process.env.CHROMIUM_PATH ?? "/usr/bin/chromium";

/** Debian's Chromium, headless, with the background traffic a closed network refuses turned off. */
export function launchBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

export interface PageProblems {
  console: string[];
  errors: string[];
}

/** Collects console errors (CSP violations among them) and uncaught page errors. */
export function watchProblems(page: Page): PageProblems {
  const problems: PageProblems = { console: [], errors: [] };
  page.on("console", (msg) => {
    if (msg.type() === "error") problems.console.push(msg.text());
  });
  page.on("pageerror", (err) => problems.errors.push(err.message));
  return problems;
}

const shotsDir = fileURLToPath(new URL("../screenshots/", import.meta.url));

/** Saves a picture of the page as e2e/screenshots/{name}.png. */
export async function screenshot(page: Page, name: string): Promise<void> {
  await mkdir(shotsDir, { recursive: true });
  await page.screenshot({ path: `${shotsDir}${name}.png` });
}

export type { Browser, BrowserContext, Page };

/** Waits for the frames and the eased colours of a theme change to finish. */
export async function themeSettled(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
    await frame();
    await frame();
    // Transitions end by themselves; a looping animation (a spinner) never does, so it is not
    // waited for. The document's list is read again each frame rather than waiting on each
    // transition's promise: one whose element left the page (a toast fading out) can keep
    // its promise pending for good, though it is gone from the list.
    const easing = () =>
      document
        .getAnimations()
        .some((animation) => animation instanceof CSSTransition && animation.playState === "running");
    while (easing()) await frame();
  });
}

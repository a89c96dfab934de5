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

export type { Browser, BrowserContext, Page };

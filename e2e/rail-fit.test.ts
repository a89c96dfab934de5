import AxeBuilder from "@axe-core/playwright";
import { expect, it } from "vitest";
import { screenshot, type Page } from "./support/browser";
import { newChromePage, waitForChrome } from "./support/chrome-harness";
import { usePageSession } from "./support/page-session";

// The rail at the window's default size: every tool in sight, none scrolled away; and the lock
// in sight at any height.

const session = usePageSession();

interface RailFit {
  scrolls: boolean;
  hidden: string[];
  lock: { top: number; bottom: number } | null;
  railBottom: number;
}

/** Which rail buttons lie (partly) outside the rail's visible box, and where the lock is. */
const measure = (page: Page): Promise<RailFit> =>
  page.evaluate(() => {
    const rail = document.querySelector<HTMLElement>("[data-region=rail]")!;
    const box = rail.getBoundingClientRect();
    const bottom = Math.min(box.bottom, window.innerHeight);
    const hidden: string[] = [];
    let lock: { top: number; bottom: number } | null = null;
    for (const button of rail.querySelectorAll("button")) {
      const r = button.getBoundingClientRect();
      const name = button.getAttribute("aria-label") ?? button.textContent ?? "";
      if (r.top < box.top - 0.5 || r.bottom > bottom + 0.5) hidden.push(name);
      if (name === "Lock" || name.startsWith("Lock ") || name.includes("password protection"))
        lock = { top: r.top, bottom: r.bottom };
    }
    return { scrolls: rail.scrollHeight > rail.clientHeight + 1, hidden, lock, railBottom: bottom };
  });

async function openPlain(width: number, height: number): Promise<Page> {
  const context = await session.newContext({ viewport: { width, height } });
  const page = await context.newPage();
  await page.goto(session.appUrl);
  await page.getByRole("region", { name: "First note pane" }).waitFor();
  return page;
}

async function openDesktop(width: number, height: number): Promise<Page> {
  const page = await newChromePage(session, {}, { viewport: { width, height } });
  await page.goto(session.appUrl);
  await waitForChrome(page);
  await page.getByRole("region", { name: "First note pane" }).waitFor();
  return page;
}

it.each([
  ["a browser tab", openPlain],
  ["the desktop window", openDesktop],
] as const)("shows every rail tool at 1100x760 in %s, in both themes", async (where, open) => {
  const page = await open(1100, 760);
  const fit = await measure(page);
  expect(fit.hidden).toEqual([]);
  expect(fit.scrolls).toBe(false);
  expect(fit.lock).not.toBeNull();
  for (const theme of ["light", "dark"] as const) {
    await page.evaluate((value) => (document.documentElement.dataset.theme = value), theme);
    await page.waitForFunction(() => document.getAnimations().length === 0);
    await screenshot(page, `rail-${where === "a browser tab" ? "tab" : "desktop"}-${theme}-1100`);
  }
  const result = await new AxeBuilder({ page }).include("[data-region=rail]").analyze();
  const serious = result.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  expect(serious.map((v) => v.id)).toEqual([]);
});

it.each([
  [1100, 560],
  [390, 844],
  [390, 520],
])("keeps the lock in sight at %sx%s, the other tools a scroll away at most", async (width, height) => {
  const page = await openPlain(width, height);
  const fit = await measure(page);
  expect(fit.lock).not.toBeNull();
  expect(fit.hidden).not.toContain("Lock");
  expect(fit.lock!.bottom).toBeLessThanOrEqual(fit.railBottom + 0.5);
  for (const theme of ["light", "dark"] as const) {
    await page.evaluate((value) => (document.documentElement.dataset.theme = value), theme);
    await page.waitForFunction(() => document.getAnimations().length === 0);
    await screenshot(page, `rail-${theme}-${width}x${height}`);
  }
});

import { mkdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { afterAll, afterEach, beforeAll, expect, it } from "vitest";
import { launchBrowser, watchProblems, type Browser, type BrowserContext, type Page } from "./support/browser";
import { startPageServer, type PageServer } from "./support/server";
import { hostRecord, installChrome, waitForChrome } from "./support/chrome-harness";

// The title bar on the built page: its style sheet ships with the page's assets.

const shots = fileURLToPath(new URL("./screenshots/", import.meta.url));

let server: PageServer;
let browser: Browser;
let context: BrowserContext | undefined;

beforeAll(async () => {
  mkdirSync(shots, { recursive: true });
  server = await startPageServer();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});
afterEach(async () => {
  await context?.close();
  context = undefined;
});

async function openApp(): Promise<Page> {
  context = await browser.newContext({ viewport: { width: 900, height: 600 } });
  await installChrome(context, server);
  const page = await context.newPage();
  await page.goto(`${server.origin}/index.html`);
  await waitForChrome(page);
  return page;
}

const box = async (page: Page, selector: string) => {
  const found = await page.locator(selector).first().boundingBox();
  if (!found) throw new Error(`${selector} is not rendered`);
  return found;
};

it("sits above the page's shell, which takes the rest of the height, without policy violations", async () => {
  context = await browser.newContext({ viewport: { width: 900, height: 600 } });
  await installChrome(context, server);
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(`${server.origin}/index.html`);
  await waitForChrome(page);
  await expect.poll(() => page.locator("#app").innerText()).not.toBe("");

  expect(await page.evaluate(() => document.body.firstElementChild?.matches("header.vanta-titlebar"))).toBe(true);
  expect(await box(page, "header.vanta-titlebar")).toEqual({ x: 0, y: 0, width: 900, height: 36 });
  // The shell starts below the bar (the body's padding) and fills the rest of the height.
  expect(await page.evaluate(() => getComputedStyle(document.body).paddingTop)).toBe("36px");
  expect((await box(page, "#app")).height).toBe(564);
  expect((await box(page, ".vanta-window-close")).width).toBe(40);
  expect((await box(page, ".vanta-titlebar-navigation .vanta-window-button")).width).toBe(32);
  expect(await page.evaluate(() => document.scrollingElement?.scrollHeight)).toBe(600);
  expect(
    await page.evaluate(() => getComputedStyle(document.querySelector(".vanta-titlebar")!).zIndex),
  ).toBe("90");
  await page.screenshot({ path: `${shots}chrome-light.png` });

  // Maximised: no resize handles, and the button offers to restore.
  await page.getByRole("button", { name: "Maximize window" }).click();
  await page.getByRole("button", { name: "Restore window" }).waitFor();
  expect(await page.locator(".vanta-window-resize:visible").count()).toBe(0);

  expect(problems.console).toEqual([]);
  expect(problems.errors).toEqual([]);
});

it("follows the dark theme and shows a failure in its status line", async () => {
  const page = await openApp();
  const light = await page.evaluate(() => getComputedStyle(document.querySelector(".vanta-titlebar")!).backgroundColor);
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
  const dark = await page.evaluate(() => getComputedStyle(document.querySelector(".vanta-titlebar")!).backgroundColor);
  expect(dark).not.toBe(light);
  await page.evaluate(() => {
    (window as unknown as { __chromeTest: { mode: string } }).__chromeTest.mode = "reject";
  });
  await page.getByRole("button", { name: "Minimize window" }).click();
  await page.getByRole("status").filter({ hasText: "Window control unavailable" }).waitFor();
  await page.getByRole("button", { name: "Close window" }).hover();
  await page.screenshot({ path: `${shots}chrome-dark-failure.png` });

  // At the smallest window size the three window buttons stay whole at the right edge.
  await page.setViewportSize({ width: 340, height: 520 });
  expect(await box(page, ".vanta-window-close")).toMatchObject({ x: 300, width: 40 });
  expect((await box(page, ".vanta-window-controls")).x).toBe(220);
  await page.screenshot({ path: `${shots}chrome-narrow.png` });
});

it("lies over the note workspace: transparent, 40px, only the window controls take presses", async () => {
  const page = await openApp();
  await page.evaluate(() => document.documentElement.setAttribute("data-vanta-note-workspace", ""));

  expect(await page.evaluate(() => getComputedStyle(document.body).paddingTop)).toBe("0px");
  expect((await box(page, "#app")).height).toBe(600);
  expect((await box(page, "header.vanta-titlebar")).height).toBe(40);
  expect(await page.locator(".vanta-titlebar-navigation").isVisible()).toBe(false);
  expect(await page.locator(".vanta-titlebar-drag").isVisible()).toBe(false);
  expect(
    await page.evaluate(() => getComputedStyle(document.querySelector(".vanta-titlebar")!).backgroundColor),
  ).toBe("rgba(0, 0, 0, 0)");
  // A press on the left of the bar reaches the page below; the controls still work.
  const hit = await page.evaluate(() => document.elementFromPoint(100, 20)?.closest("[data-vanta-titlebar]") ?? null);
  expect(hit).toBeNull();
  await page.getByRole("button", { name: "Minimize window" }).click();
  await expect.poll(async () => (await hostRecord(page)).calls.length).toBe(2);
  await page.screenshot({ path: `${shots}chrome-note-workspace.png` });
});

it("closes the window through the page: Close fires the request, the page saves and asks the host", async () => {
  const page = await openApp();
  await expect.poll(() => page.locator("#app").innerText()).not.toBe("");
  await page.getByRole("button", { name: "Close window" }).click();
  await expect
    .poll(async () => (await hostRecord(page)).calls.map((c) => (c.args as { action?: string }).action))
    .toContain("close");
  expect((await hostRecord(page)).closeRequests).toBe(1);
});

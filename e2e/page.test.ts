import { afterAll, beforeAll, expect, it } from "vitest";
import { launchBrowser, watchProblems, type Browser } from "./support/browser";
import { startPageServer, type PageServer } from "./support/server";

let server: PageServer;
let browser: Browser;

beforeAll(async () => {
  server = await startPageServer();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

it("renders the page under its Content-Security-Policy without violations", async () => {
  const page = await browser.newPage();
  const problems = watchProblems(page);
  await page.goto(`${server.origin}/index.html`);
  await expect.poll(() => page.locator("#app").innerText()).toContain("Orlo Money");
  expect(await page.title()).toBe("Orlo Money");
  expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe("light");
  expect(problems.console).toEqual([]);
  expect(problems.errors).toEqual([]);
  await page.close();
});

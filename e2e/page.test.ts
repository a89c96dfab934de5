import { expect, it } from "vitest";
import { watchProblems } from "./support/browser";
import { usePageSession } from "./support/page-session";

const session = usePageSession();

it("renders the page under its Content-Security-Policy without violations", async () => {
  const page = await session.browser.newPage();
  const problems = watchProblems(page);
  await page.goto(session.appUrl);
  // The wordmark shows until the first vault opens; then the workspace and its footer do.
  await expect.poll(() => page.locator("#app").innerText()).toMatch(/Orlo Money|Encrypted on this device/);
  expect(await page.title()).toBe("Orlo Money");
  expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe("light");
  expect(problems.console).toEqual([]);
  expect(problems.errors).toEqual([]);
  await page.close();
});

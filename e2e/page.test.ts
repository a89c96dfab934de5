import { expect, it } from "vitest";
import { watchProblems } from "./support/browser";
import { usePageSession } from "./support/page-session";

const session = usePageSession();

it("renders the page under its Content-Security-Policy without violations", async () => {
  const page = await session.browser.newPage();
  const problems = watchProblems(page);
  await page.goto(session.appUrl);
  await expect.poll(() => page.locator("#app").innerText()).toContain("Orlo Money");
  expect(await page.title()).toBe("Orlo Money");
  expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe("light");
  expect(problems.console).toEqual([]);
  expect(problems.errors).toEqual([]);
  await page.close();
});

import { expect, it } from "vitest";
import { screenshot, watchProblems, type Page } from "./support/browser";
import { usePageSession } from "./support/page-session";
import { hostRecord, newChromePage, waitForChrome } from "./support/chrome-harness";

// The title bar on the built page: its style sheet ships with the page's assets.

const session = usePageSession();

async function openApp(): Promise<Page> {
  const page = await newChromePage(session);
  await page.goto(session.appUrl);
  await waitForChrome(page);
  return page;
}

const box = async (page: Page, selector: string) => {
  const found = await page.locator(selector).first().boundingBox();
  if (!found) throw new Error(`${selector} is not rendered`);
  return found;
};

it("sits above the page's shell, which takes the rest of the height, without policy violations", async () => {
  const page = await newChromePage(session);
  const problems = watchProblems(page);
  await page.goto(session.appUrl);
  await waitForChrome(page);
  await expect.poll(() => page.locator("#app").innerText()).not.toBe("");

  expect(await page.evaluate(() => document.body.firstElementChild?.matches("header.vanta-titlebar"))).toBe(
    true,
  );
  expect(await box(page, "header.vanta-titlebar")).toEqual({ x: 0, y: 0, width: 900, height: 36 });
  // The shell starts below the bar (the body's padding) and fills the rest of the height.
  expect(await page.evaluate(() => getComputedStyle(document.body).paddingTop)).toBe("36px");
  expect((await box(page, "#app")).height).toBe(564);
  expect((await box(page, ".vanta-window-close")).width).toBe(40);
  expect((await box(page, ".vanta-titlebar-navigation .vanta-window-button")).width).toBe(32);
  expect(await page.evaluate(() => document.scrollingElement?.scrollHeight)).toBe(600);
  expect(await page.evaluate(() => getComputedStyle(document.querySelector(".vanta-titlebar")!).zIndex)).toBe(
    "90",
  );
  await screenshot(page, "chrome-light");

  // Maximised: no resize handles, and the button offers to restore.
  await page.getByRole("button", { name: "Maximize window" }).click();
  await page.getByRole("button", { name: "Restore window" }).waitFor();
  expect(await page.locator(".vanta-window-resize:visible").count()).toBe(0);

  expect(problems.console).toEqual([]);
  expect(problems.errors).toEqual([]);
});

it("follows the dark theme and shows a failure in its status line", async () => {
  const page = await openApp();
  // The shell applies the stored theme once the vault opens; switch only after that.
  await page.waitForFunction(() => document.documentElement.dataset.theme !== undefined);
  const light = await page.evaluate(
    () => getComputedStyle(document.querySelector(".vanta-titlebar")!).backgroundColor,
  );
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
  const dark = await page.evaluate(
    () => getComputedStyle(document.querySelector(".vanta-titlebar")!).backgroundColor,
  );
  expect(dark).not.toBe(light);
  await page.evaluate(() => {
    (window as unknown as { __chromeTest: { mode: string } }).__chromeTest.mode = "reject";
  });
  await page.getByRole("button", { name: "Minimize window" }).click();
  await page.getByRole("status").filter({ hasText: "Window control unavailable" }).waitFor();
  await page.getByRole("button", { name: "Close window" }).hover();
  await screenshot(page, "chrome-dark-failure");

  // At the smallest window size the three window buttons stay whole at the right edge.
  await page.setViewportSize({ width: 340, height: 520 });
  expect(await box(page, ".vanta-window-close")).toMatchObject({ x: 300, width: 40 });
  expect((await box(page, ".vanta-window-controls")).x).toBe(220);
  await screenshot(page, "chrome-narrow");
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
  const hit = await page.evaluate(
    () => document.elementFromPoint(100, 20)?.closest("[data-vanta-titlebar]") ?? null,
  );
  expect(hit).toBeNull();
  await page.getByRole("button", { name: "Minimize window" }).click();
  await expect.poll(async () => (await hostRecord(page)).calls.length).toBe(2);
  await screenshot(page, "chrome-note-workspace");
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

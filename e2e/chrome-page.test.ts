import { describe, expect, it } from "vitest";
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
  // Without storage the shell stays on its lock screen: a page without the workspace.
  await page.addInitScript(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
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

describe("over the workspace", () => {
  async function openWorkspace(viewport: { width: number; height: number }): Promise<Page> {
    const page = await newChromePage(session, {}, { viewport });
    await page.goto(session.appUrl);
    await waitForChrome(page);
    await page.getByRole("region", { name: "First note pane" }).waitFor();
    return page;
  }

  /** The boxes of the visible buttons inside `selector`, as the page lays them out. */
  const buttonsIn = (page: Page, selector: string) =>
    page.evaluate((within) => {
      const boxes: Array<{ name: string; left: number; right: number; top: number; bottom: number }> = [];
      for (const area of document.querySelectorAll(within)) {
        for (const button of area.querySelectorAll("button")) {
          // The part of the button its scrolling ancestors leave in view.
          const seen = button.getBoundingClientRect();
          const r = {
            left: seen.left,
            right: seen.right,
            top: seen.top,
            bottom: seen.bottom,
            width: seen.width,
          };
          for (let at = button.parentElement; at; at = at.parentElement) {
            if (getComputedStyle(at).overflowY === "visible") continue;
            const clip = at.getBoundingClientRect();
            r.top = Math.max(r.top, clip.top);
            r.bottom = Math.min(r.bottom, clip.bottom);
          }
          if (r.width === 0 || r.bottom <= r.top) continue;
          boxes.push({
            name: button.getAttribute("aria-label") ?? button.textContent ?? "",
            left: r.left,
            right: r.right,
            top: r.top,
            bottom: r.bottom,
          });
        }
      }
      return boxes;
    }, selector);

  /** Page buttons that lie under the window controls, where no press can reach them. */
  async function coveredButtons(page: Page): Promise<string[]> {
    const controls = await box(page, ".vanta-window-controls");
    const page_buttons = await buttonsIn(page, ".ws, .ws-details");
    return page_buttons
      .filter(
        (b) =>
          b.right > controls.x &&
          b.left < controls.x + controls.width &&
          b.bottom > controls.y &&
          b.top < controls.y + controls.height,
      )
      .map((b) => b.name);
  }

  it("is set by the workspace: transparent, 40px, no second Back and Forward, only the window controls take presses", async () => {
    const page = await openWorkspace({ width: 900, height: 600 });
    expect(
      await page.evaluate(() => document.documentElement.hasAttribute("data-vanta-note-workspace")),
    ).toBe(true);
    expect(await page.evaluate(() => getComputedStyle(document.body).paddingTop)).toBe("0px");
    expect((await box(page, "#app")).height).toBe(600);
    expect((await box(page, "header.vanta-titlebar")).height).toBe(40);
    expect(await page.locator(".vanta-titlebar-navigation").isVisible()).toBe(false);
    expect(await page.locator(".vanta-titlebar-drag").isVisible()).toBe(false);
    expect(
      await page.evaluate(() => getComputedStyle(document.querySelector(".vanta-titlebar")!).backgroundColor),
    ).toBe("rgba(0, 0, 0, 0)");
    // Back and Forward show once, in the pane's own navigation bar.
    expect(await page.getByRole("button", { name: /^Back/ }).count()).toBe(1);
    // The pane toolbar starts at the top of the window, under the transparent bar.
    expect((await box(page, ".ws-pane-toolbar")).y).toBe(0);
    // A press on the left of the bar reaches the page below; the controls still work.
    const hit = await page.evaluate(
      () => document.elementFromPoint(100, 20)?.closest("[data-vanta-titlebar]") ?? null,
    );
    expect(hit).toBeNull();
    const before = (await hostRecord(page)).calls.length;
    await page.getByRole("button", { name: "Minimize window" }).click();
    await expect.poll(async () => (await hostRecord(page)).calls.length).toBe(before + 1);
  });

  it.each([
    ["light", 1100, 760],
    ["dark", 1100, 760],
    ["light", 390, 844],
    ["dark", 390, 844],
  ] as const)(
    "leaves the window controls their room (%s, %sx%s): one pane, two panes, the composer, settings",
    async (theme, width, height) => {
      const page = await openWorkspace({ width, height });
      await page.evaluate((value) => (document.documentElement.dataset.theme = value), theme);
      const name = `chrome-workspace-${theme}-${width}`;
      expect(await coveredButtons(page)).toEqual([]);
      await screenshot(page, `${name}-one-pane`);

      await page.getByRole("button", { name: "First pane actions" }).click();
      await page.getByRole("menuitem", { name: "Open new pane" }).click();
      await page.getByRole("button", { name: "Close second pane" }).waitFor();
      await page.keyboard.press("Escape");
      expect(await coveredButtons(page)).toEqual([]);
      await screenshot(page, `${name}-two-panes`);

      await page.getByRole("button", { name: "Close second pane" }).click();
      await page.getByRole("button", { name: "Add expense" }).first().click();
      await page.getByRole("textbox", { name: "Amount" }).waitFor();
      // The sidebar slides in; its close button settles at its place.
      await page.waitForFunction(() => document.getAnimations().length === 0);
      expect(await coveredButtons(page)).toEqual([]);
      await screenshot(page, `${name}-composer`);
      await page.keyboard.press("Escape");

      await page.getByRole("button", { name: "Settings" }).first().click();
      await page.locator(".ws-settings").waitFor();
      expect(await coveredButtons(page)).toEqual([]);
      await screenshot(page, `${name}-settings`);
    },
  );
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

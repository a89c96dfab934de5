import { describe, expect, it } from "vitest";
import { screenshot, watchProblems } from "./support/browser";
import { openSeeded, serveBlank, txnRecord, vaultWith } from "./support/money-vault";
import { MoneyPageModel } from "./support/money-page";
import { PageSession, inHooks } from "./support/page-session";
import { expectAccessible } from "./support/accessibility";

const session = inHooks(new PageSession(serveBlank));

/** Ninety October expenses of 2.50 each ("Shop 01" newest): more than the list draws at once. */
function seededVault() {
  return vaultWith(
    Array.from({ length: 90 }, (_, i) => {
      const n = String(i + 1).padStart(2, "0");
      const day = String(28 - Math.floor(i / 4)).padStart(2, "0");
      return {
        title: `Shop ${n}`,
        date: `2026-10-${day}`,
        amount: "2.50",
        category: "Other",
        payee: `Shop ${n}`,
      };
    }).map(txnRecord),
  );
}

async function open(viewport = { width: 1100, height: 760 }) {
  const context = await session.newContext({ viewport, reducedMotion: "reduce" });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await openSeeded(page, session.server.origin, seededVault(), "#/notes?library=all&view=expenses");
  const money = new MoneyPageModel(page);
  await money.setMonth("2026-10");
  await money.countLine().filter({ hasText: "90 expenses" }).waitFor();
  return { page, money, problems };
}

describe("selecting many rows", () => {
  it("selects 20 rows by keyboard, keeps them across scrolling, recategorises them in one step and undoes it", async () => {
    const { page, money, problems } = await open();
    const list = page.getByRole("list", { name: "Expenses" });
    const bar = page.getByRole("region", { name: "Selected transactions" });
    const firstRow = list.getByRole("listitem").first();
    const firstTitle = (await firstRow.locator("strong").first().textContent()) ?? "";

    await firstRow.locator("[data-row-main]").focus();
    await page.keyboard.press("Space");
    for (let i = 0; i < 19; i++) await page.keyboard.press("Shift+ArrowDown");
    await bar.getByRole("status").filter({ hasText: "20 selected · −€50.00" }).waitFor();
    await expectAccessible(page, "selection bar");
    await screenshot(page, "selection-bar");
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
    await screenshot(page, "selection-bar-dark");
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "light"));

    // To the end of the virtual list and back: the first row was out of the page meanwhile.
    // The oldest day holds Shop 89 and Shop 90, in either order: the end is a row of that day.
    await page.keyboard.press("End");
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent ?? ""))
      .toContain("2026-10-06");
    await expect(list.getByRole("checkbox", { name: `Select ${firstTitle}` }).count()).resolves.toBe(0);
    await page.keyboard.press("Home");
    await list.getByRole("checkbox", { name: `Select ${firstTitle}` }).waitFor();
    await expect(list.getByRole("checkbox", { name: `Select ${firstTitle}` }).isChecked()).resolves.toBe(
      true,
    );
    await bar.getByRole("status").filter({ hasText: "20 selected" }).waitFor();

    // The row menu (Shift+F10) names the selection in its delete; Escape gives the row the caret back.
    // The focused row is not left under the sticky bar.
    const rowTop = await firstRow.evaluate((el) => el.getBoundingClientRect().top);
    const barBottom = await bar.evaluate((el) => el.getBoundingClientRect().bottom);
    expect(rowTop).toBeGreaterThanOrEqual(barBottom);
    await page.keyboard.press("Shift+F10");
    const menu = page.getByRole("menu", { name: `Actions for ${firstTitle}` });
    await menu.getByRole("menuitem", { name: "Delete 20 transactions" }).waitFor();
    await expectAccessible(page, "row menu");
    await screenshot(page, "selection-row-menu");
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "detached" });
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent ?? ""))
      .toContain(firstTitle);

    await page.keyboard.press("Alt+Enter");
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent ?? ""))
      .toBe("Change category");
    await page.keyboard.press("Enter");
    const dialog = page.getByRole("dialog", { name: "Change category" });
    const field = dialog.getByRole("combobox", { name: "Category" });
    await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type("Treats");
    await page.keyboard.press("Enter");
    await dialog.waitFor({ state: "detached" });
    const toasts = page.getByRole("region", { name: "Notifications" });
    await toasts.getByText("Set category Treats on 20 transactions.").waitFor();
    await money.filter("Category filter").selectOption({ label: "Treats" });
    await money.countLine().filter({ hasText: "20 expenses matching your filters" }).waitFor();
    await money.button("Reset filters").click();

    // The focus is on the page again, not in a field: Ctrl+Z undoes the whole change.
    await list.getByRole("listitem").first().locator("[data-row-main]").focus();
    await page.keyboard.press("Control+z");
    await toasts.getByText("Undone: Set category Treats on 20 transactions.").waitFor();
    await expect(
      money.filter("Category filter").locator("option", { hasText: "Treats" }).count(),
    ).resolves.toBe(0);
    expect(problems.errors).toEqual([]);
  });

  it("at phone width the bar wraps its actions inside the screen", async () => {
    const { page } = await open({ width: 390, height: 844 });
    const list = page.getByRole("list", { name: "Expenses" });
    await list.getByRole("listitem").first().locator("[data-row-main]").focus();
    await page.keyboard.press("Control+a");
    const bar = page.getByRole("region", { name: "Selected transactions" });
    await bar.getByRole("status").filter({ hasText: "90 selected · −€225.00" }).waitFor();
    await bar.scrollIntoViewIfNeeded();
    const box = await bar.boundingBox();
    expect(box && box.x >= 0 && box.x + box.width <= 390).toBe(true);
    await expectAccessible(page, "selection bar at phone width");
    await screenshot(page, "selection-bar-phone");
  });
});

import { describe, expect, it } from "vitest";
import { screenshot, watchProblems, type Page } from "./support/browser";
import { openSeeded, serveBlank, txnRecord, vaultWith } from "./support/money-vault";
import { MoneyPageModel } from "./support/money-page";
import { PageSession, inHooks } from "./support/page-session";
import { expectAccessible } from "./support/accessibility";

const session = inHooks(new PageSession(serveBlank));

function seededVault() {
  return vaultWith(
    [
      { title: "Rent", date: "2026-10-01", amount: "700.00", category: "Home" },
      { title: "Weekly shop", date: "2026-10-03", amount: "42.50", category: "Groceries" },
      { title: "Market", date: "2026-09-12", amount: "61.20", category: "Groceries" },
    ].map(txnRecord),
  );
}

async function open(viewport = { width: 1100, height: 760 }) {
  const context = await session.newContext({ viewport, reducedMotion: "reduce" });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await openSeeded(page, session.server.origin, seededVault(), "#/notes?library=all&view=budgets");
  const money = new MoneyPageModel(page);
  await money.setMonth("2026-10");
  const grid = page.getByRole("table", { name: "Budget grid" });
  await grid.getByRole("columnheader", { name: "October 2026" }).waitFor();
  const cell = (name: string) => grid.getByRole("textbox", { name, exact: true });
  return { page, money, grid, cell, problems };
}

/** Waits until the focus is in the text field of that name. */
async function caretIn(page: Page, name: string): Promise<void> {
  const field = page.getByRole(name === "Category to plan" ? "combobox" : "textbox", { name, exact: true });
  await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
}

describe("budget grid", () => {
  it("is filled by keyboard, copied to the next month in one confirmed step, and undone", async () => {
    const { page, money, grid, cell, problems } = await open();
    await cell("Groceries, October 2026, planned").focus();
    await page.keyboard.type("300");
    await page.keyboard.press("Enter");
    await caretIn(page, "Home, October 2026, planned");
    await page.keyboard.type("700");
    // Tab leaves the last row for the field that adds a category.
    await page.keyboard.press("Tab");
    await caretIn(page, "Category to plan");
    await page.keyboard.type("Fun");
    await page.keyboard.press("Enter");
    await caretIn(page, "Fun, October 2026, planned");
    await page.keyboard.type("50,5");
    await page.keyboard.press("ArrowLeft"); // the caret is inside the text: it stays in the cell
    await page.keyboard.press("End");
    await page.keyboard.press("ArrowUp");
    await caretIn(page, "Home, October 2026, planned");
    await page.getByRole("status").filter({ hasText: "Planned €50.50 for Fun in October 2026." }).waitFor();
    await page.getByText("Planned €1,050.50", { exact: true }).waitFor();
    await expect(cell("Groceries, October 2026, planned").inputValue()).resolves.toBe("300.00");
    await expect(grid.getByRole("row", { name: /^Groceries/ }).textContent()).resolves.toContain(
      "€42.50 spent · €257.50 left",
    );

    await expectAccessible(page);
    await screenshot(page, "budget-grid");
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
    await screenshot(page, "budget-grid-dark");
    await page.evaluate(() => document.documentElement.removeAttribute("data-theme"));

    // The next month starts empty; the palette offers the copy and asks first.
    await money.button("Next month").click();
    await grid.getByRole("columnheader", { name: "November 2026" }).waitFor();
    await page.keyboard.press("Control+k");
    const palette = page.getByRole("dialog", { name: "Search ledger and commands" });
    await palette.getByRole("combobox", { name: "Search ledger and commands" }).fill("Copy last month");
    await page.keyboard.press("Enter");
    const question = page.getByRole("dialog", { name: "Copy last month's budgets?" });
    await expect(question.getByRole("listitem").allTextContents()).resolves.toEqual([
      "Fun: €0.00 → €50.50",
      "Groceries: €0.00 → €300.00",
      "Home: €0.00 → €700.00",
    ]);
    await expectAccessible(page);
    await screenshot(page, "budget-grid-copy-confirm");
    await question.getByRole("button", { name: "Copy budgets" }).click();
    const toasts = page.getByRole("region", { name: "Notifications" });
    await toasts.getByText("Set 3 category budgets.").waitFor();
    await expect.poll(() => cell("Home, November 2026, planned").inputValue()).toBe("700.00");
    await expect(cell("Fun, November 2026, planned").inputValue()).resolves.toBe("50.50");

    // One undo takes back the whole copy; October keeps what was typed.
    await toasts.getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => cell("Home, November 2026, planned").inputValue()).toBe("");
    await expect(cell("Groceries, November 2026, planned").inputValue()).resolves.toBe("");
    await expect(cell("Groceries, October 2026, planned").inputValue()).resolves.toBe("300.00");
    expect(problems.errors).toEqual([]);
  });

  it("fits a phone: the grid scrolls sideways with the categories in view", async () => {
    const { page, cell, problems } = await open({ width: 390, height: 844 });
    await cell("Groceries, October 2026, planned").scrollIntoViewIfNeeded();
    await cell("Groceries, October 2026, planned").focus();
    await page.keyboard.type("120");
    await page.keyboard.press("Enter");
    await page.getByRole("status").filter({ hasText: "Planned €120.00 for Groceries" }).waitFor();
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    expect(overflow).toBeLessThanOrEqual(0);
    await expectAccessible(page);
    await screenshot(page, "budget-grid-phone");
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
    await screenshot(page, "budget-grid-phone-dark");
    expect(problems.errors).toEqual([]);
  });
});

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
    ].map(txnRecord),
  );
}

async function open(viewport = { width: 1100, height: 760 }) {
  const context = await session.newContext({ viewport, reducedMotion: "reduce" });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await openSeeded(page, session.server.origin, seededVault(), "#/notes?library=all&view=expenses");
  const money = new MoneyPageModel(page);
  await money.setMonth("2026-10");
  return { page, money, problems };
}

async function deleteRent(page: Page): Promise<void> {
  await page.getByRole("button", { name: /^Open Rent/ }).click();
  await page.getByRole("heading", { name: "Rent", level: 1 }).waitFor();
  await page.getByRole("button", { name: "Delete transaction" }).click();
  const dialog = page.getByRole("dialog", { name: "Delete Rent?" });
  await expectAccessible(page);
  await screenshot(page, "delete-confirm");
  await dialog.getByRole("button", { name: "Delete transaction" }).click();
  await page.getByRole("heading", { name: "Expenses" }).waitFor();
}

describe("deleting entries", () => {
  it("a deleted transaction leaves the totals, comes back with Undo, and is restored from Deleted", async () => {
    const { page, money, problems } = await open();
    await money.countLine().filter({ hasText: "2 expenses" }).waitFor();

    // The palette offers it on a transaction and asks the same question.
    await page.getByRole("button", { name: /^Open Rent/ }).click();
    await page.getByRole("heading", { name: "Rent", level: 1 }).waitFor();
    await page.keyboard.press("Control+k");
    const palette = page.getByRole("dialog", { name: "Search ledger and commands" });
    await palette.getByRole("combobox", { name: "Search ledger and commands" }).fill("Delete transaction");
    await page.keyboard.press("Enter");
    const question = page.getByRole("dialog", { name: "Delete Rent?" });
    await question.getByRole("button", { name: "Cancel" }).click();
    await question.waitFor({ state: "detached" });
    await money.navButton("Expenses").click();
    await page.getByRole("heading", { name: "Expenses" }).waitFor();

    await deleteRent(page);
    const toasts = page.getByRole("region", { name: "Notifications" });
    await toasts.getByText("Deleted Rent.").waitFor();
    await money
      .countLine()
      .filter({ hasText: /^1 expense$/ })
      .waitFor();
    await expect(money.rows.count()).resolves.toBe(1);

    await toasts.getByRole("button", { name: "Undo" }).click();
    await money.countLine().filter({ hasText: "2 expenses" }).waitFor();

    await deleteRent(page);
    await money
      .countLine()
      .filter({ hasText: /^1 expense$/ })
      .waitFor();
    await page.goto(page.url().replace(/view=expenses/, "view=deleted"));
    await page.getByRole("heading", { name: "Deleted entries" }).waitFor();
    const list = page.getByRole("list", { name: "Deleted entries" });
    await list.getByRole("listitem", { name: "Rent" }).waitFor();
    await expectAccessible(page);
    await screenshot(page, "deleted-view");
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
    await screenshot(page, "deleted-view-dark");
    await page.setViewportSize({ width: 390, height: 844 });
    await expectAccessible(page);
    await screenshot(page, "deleted-view-phone-dark");
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "light"));
    await screenshot(page, "deleted-view-phone");
    await page.setViewportSize({ width: 1100, height: 760 });

    await list.getByRole("button", { name: "Restore Rent" }).click();
    await page.getByText("Nothing is deleted.").waitFor();
    await toasts.getByText("Restored Rent.").waitFor();
    await page.goto(page.url().replace(/view=deleted/, "view=expenses"));
    await money.setMonth("2026-10");
    await money.countLine().filter({ hasText: "2 expenses" }).waitFor();

    // Deleted for good: asked first, in the danger style, and gone from Deleted too.
    await deleteRent(page);
    await page.goto(page.url().replace(/view=expenses/, "view=deleted"));
    await list.getByRole("button", { name: "Delete Rent permanently" }).click();
    const purge = page.getByRole("dialog", { name: "Delete permanently?" });
    await purge.getByText("This cannot be undone.", { exact: false }).waitFor();
    await expectAccessible(page);
    await screenshot(page, "delete-permanently-confirm");
    await purge.getByRole("button", { name: "Delete permanently" }).click();
    await page.getByText("Nothing is deleted.").waitFor();
    await toasts.getByText("Deleted Rent permanently.").waitFor();
    await page.goto(page.url().replace(/view=deleted/, "view=expenses"));
    await money.setMonth("2026-10");
    await money
      .countLine()
      .filter({ hasText: /^1 expense$/ })
      .waitFor();
    expect(problems.errors).toEqual([]);
  });
});

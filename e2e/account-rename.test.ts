import { describe, expect, it } from "vitest";
import { watchProblems } from "./support/browser";
import { FinancePage, accountData, fixClock, fullScreenshot } from "./support/finance-page";
import { financeRecord, openSeeded, serveBlank, txnRecord, vaultWith } from "./support/money-vault";
import { PageSession, inHooks } from "./support/page-session";
import { expectAccessible } from "./support/accessibility";

const session = inHooks(new PageSession(serveBlank));

describe("renaming an account", () => {
  it("the card, the transfer and every row of the account follow; one Undo takes it back", async () => {
    const checking = financeRecord("Checking", accountData("Checking", "EUR", "1000.00"));
    const savings = financeRecord("Savings", accountData("Savings", "EUR", "0.00"));
    const records = [
      checking,
      savings,
      financeRecord("Account transfer", {
        kind: "transfer",
        from: checking.id,
        to: savings.id,
        date: "2026-01-12",
        sent: "100.00",
        received: "100.00",
        memo: "",
      }),
      ...["Bakery", "Weekly shop", "Cinema"].map((title, i) =>
        txnRecord({ title, date: `2026-01-1${i}`, amount: "10.00", category: "Other", account: " checking" }),
      ),
    ];
    const context = await session.newContext({
      viewport: { width: 1100, height: 760 },
      reducedMotion: "reduce",
      timezoneId: "Europe/Ljubljana",
    });
    const page = await context.newPage();
    const problems = watchProblems(page);
    await fixClock(page);
    await openSeeded(page, session.server.origin, vaultWith(records), "#/notes?library=all&view=accounts");
    const finance = new FinancePage(page);
    const card = finance.card("Accounts", "Checking");
    const before = await card.locator(".finance-balance").innerText();

    await finance.button("Rename", card).focus();
    await page.keyboard.press("Enter");
    const field = finance.field("New account name", card);
    await expect(field.evaluate((el) => el === document.activeElement)).resolves.toBe(true);
    await page.keyboard.type("Joint account");
    for (const theme of ["light", "dark"] as const) {
      await page.evaluate((t) => (document.documentElement.dataset.theme = t), theme);
      await expectAccessible(page, `rename (${theme})`);
    }
    await fullScreenshot(page, "account-rename");
    await page.setViewportSize({ width: 390, height: 844 });
    await field.scrollIntoViewIfNeeded();
    await expectAccessible(page, "rename (phone)");
    await fullScreenshot(page, "account-rename-phone");
    await page.setViewportSize({ width: 1100, height: 760 });
    await page.keyboard.press("Enter");

    const renamed = finance.card("Accounts", "Joint account");
    await renamed.waitFor();
    await expect(renamed.locator(".finance-balance").innerText()).resolves.toBe(before);
    await finance.card("Transfer list", "Joint account \u2192 Savings").waitFor();

    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=expenses"));
    await page.getByLabel("Month", { exact: true }).fill("2026-01");
    const filter = page.getByLabel("Account filter", { exact: true });
    await expect(filter.locator("option").allInnerTexts()).resolves.toEqual([
      "All accounts",
      "Joint account",
    ]);

    await page.getByRole("region", { name: "Notifications" }).getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => filter.locator("option").allInnerTexts()).toEqual(["All accounts", "checking"]);
    expect(problems.errors).toEqual([]);
  });
});

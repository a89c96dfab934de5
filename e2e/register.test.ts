import { describe, expect, it } from "vitest";
import { screenshot, watchProblems } from "./support/browser";
import { FinancePage, accountData, fixClock } from "./support/finance-page";
import { financeRecord, openSeeded, serveBlank, txnRecord, vaultWith } from "./support/money-vault";
import { PageSession, inHooks } from "./support/page-session";
import { expectAccessible } from "./support/accessibility";
import { storedContent } from "./support/entry-page";

const session = inHooks(new PageSession(serveBlank));

function seeded() {
  const checking = financeRecord("Checking", accountData("Checking", "EUR", "1000.00"));
  const savings = financeRecord("Savings", accountData("Savings", "EUR", "0.00"));
  return vaultWith([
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
    txnRecord({
      title: "Salary",
      date: "2026-01-05",
      amount: "2400.00",
      entryType: "Income",
      category: "Salary",
      account: "Checking",
    }),
    txnRecord({
      title: "Bakery",
      date: "2026-01-08",
      amount: "6.40",
      category: "Groceries",
      account: "checking",
      tags: "food",
    }),
    txnRecord({
      title: "Weekly shop",
      date: "2026-01-15",
      amount: "82.15",
      category: "Groceries",
      account: "Checking",
    }),
    txnRecord({ title: "Cinema", date: "2026-01-28", amount: "24.00", category: "Fun", account: "Checking" }),
  ]);
}

describe("an account's register", () => {
  it("opens from the account card, ticks cleared rows by click and Space, and reconciles from them", async () => {
    const context = await session.newContext({
      viewport: { width: 1100, height: 760 },
      reducedMotion: "reduce",
      timezoneId: "Europe/Ljubljana",
    });
    const page = await context.newPage();
    const problems = watchProblems(page);
    await fixClock(page);
    await openSeeded(page, session.server.origin, seeded(), "#/notes?library=all&view=accounts");
    const finance = new FinancePage(page);
    await finance.button("Open register", finance.card("Accounts", "Checking")).click();

    const list = page.getByRole("list", { name: "Entries of Checking" });
    await list.waitFor();
    const rows = list.getByRole("listitem");
    await expect(rows.count()).resolves.toBe(5);
    // Newest first, each with the balance after it: 1000 + 2400 − 6.40 − 100 − 82.15 − 24.
    await expect(rows.first().innerText()).resolves.toContain("€3,187.45");
    await expect(rows.last().innerText()).resolves.toContain("€3,400.00");
    const figure = (term: string) => page.locator(".reg-figures div", { hasText: term }).locator("dd");
    await expect(figure("Cleared balance").innerText()).resolves.toBe("€1,000.00");

    const box = (name: string) => list.getByRole("checkbox", { name: new RegExp(`^Cleared: ${name}`) });
    await box("Salary").click();
    await box("Bakery").click();
    await box("Account transfer").focus();
    await page.keyboard.press("Space");
    await expect.poll(() => figure("Cleared balance").innerText()).toBe("€3,293.60");

    await finance.button("Reconcile").click();
    const panel = page.getByRole("region", { name: "Reconcile" });
    await finance.field("Statement date", panel).fill("2026-01-14");
    await finance.field("Statement closing balance", panel).fill("3293,60");
    await panel.getByText("Difference: €0.00", { exact: false }).waitFor();
    await panel.getByText("The balances match.").waitFor();
    for (const theme of ["light", "dark"] as const) {
      await page.evaluate((t) => (document.documentElement.dataset.theme = t), theme);
      await expectAccessible(page, `register (${theme})`);
      await screenshot(page, `register-${theme}`);
    }
    await page.setViewportSize({ width: 390, height: 844 });
    await expectAccessible(page, "register (phone)");
    await screenshot(page, "register-phone-dark");
    await page.evaluate(() => (document.documentElement.dataset.theme = "light"));
    await screenshot(page, "register-phone");
    await rows.last().scrollIntoViewIfNeeded();
    await screenshot(page, "register-rows-phone");
    await page.setViewportSize({ width: 1100, height: 760 });

    await finance.button("Finish reconciliation", panel).click();
    await page
      .getByText("Statement reconciled. The checkpoint will show if earlier balances change.")
      .waitFor();
    await expect(figure("Statement balance").innerText()).resolves.toBe("€3,293.60 on 2026-01-14");

    // What is stored: the marks on the entries and one checkpoint.
    const stored = await storedContent(page);
    const checkpoints = stored.recs.filter((r) =>
      JSON.stringify(r.body?.properties ?? []).includes('\\"kind\\":\\"reconciliation\\"'),
    );
    expect(checkpoints).toHaveLength(1);
    const marked = stored.recs.filter((r) => (r.body?.properties ?? []).some((p) => p.id === "orlo-cleared"));
    expect(marked.map((r) => r.title).sort()).toEqual(["Account transfer", "Bakery", "Salary"]);
    expect(problems.errors).toEqual([]);
  });
});

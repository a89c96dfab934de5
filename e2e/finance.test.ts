import { describe, expect, it } from "vitest";
import { themeSettled, watchProblems, type Page } from "./support/browser";
import {
  FIXED_DAY,
  FinancePage,
  accountData,
  fixClock,
  fullScreenshot,
  planRecord,
} from "./support/finance-page";
import { financeRecord, openSeeded, serveBlank, txnRecord, vaultWith, type Txn } from "./support/money-vault";
import { PageSession, inHooks } from "./support/page-session";
import type { VaultRecord } from "../app/store/types";
import { expectAccessible } from "./support/accessibility";

const session = inHooks(new PageSession(serveBlank));

/** A page on the fixed day with the vault seeded and the given finance view open. */
async function openFinance(records: VaultRecord[], view: string) {
  const context = await session.newContext({
    viewport: { width: 1100, height: 760 },
    reducedMotion: "reduce",
    timezoneId: "Europe/Ljubljana",
  });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await fixClock(page);
  await openSeeded(page, session.server.origin, vaultWith(records), `#/notes?library=all&view=${view}`);
  return { page, finance: new FinancePage(page), problems };
}

/** The web view's own currency text, as the screens write it. */
function money(page: Page, cents: number, currency = "EUR"): Promise<string> {
  return page.evaluate(
    ([c, cur]) => new Intl.NumberFormat(undefined, { style: "currency", currency: cur }).format(c / 100),
    [cents, currency] as [number, string],
  );
}

const expense = (t: Omit<Txn, "category"> & { category?: string }): VaultRecord =>
  txnRecord({ category: "Groceries", ...t });

describe("finance screens", () => {
  it("two accounts in different currencies and a transfer between them: both balances move", async () => {
    const { page, finance, problems } = await openFinance([], "accounts");
    await page.getByText("Add accounts using the same names already used on your transactions.").waitFor();
    await expect(finance.button("Transfer").isDisabled()).resolves.toBe(true);
    await expect(finance.button("Reconcile").isDisabled()).resolves.toBe(true);

    await finance.addAccount("Checking", "EUR", "1000.00");
    await expect(finance.button("Transfer").isDisabled()).resolves.toBe(true);
    await finance.addAccount("Travel card", "USD", "50,00");

    const editor = await finance.openEditor("Transfer");
    await editor.getByRole("heading", { name: "Transfer money" }).waitFor();
    await expect(finance.field("From account", editor).inputValue()).resolves.not.toBe("");
    await finance.field("From account", editor).selectOption({ label: "Checking · EUR" });
    await finance.field("To account", editor).selectOption({ label: "Travel card · USD" });
    await finance.field("Date", editor).fill("2026-01-20");
    await finance.field("Amount sent", editor).fill("100.00");
    await finance.field("Amount received", editor).fill("108,50");
    await finance.field("Memo", editor).fill("Trip money");
    await finance.button("Save", editor).click();
    await editor.waitFor({ state: "detached" });
    await expect(finance.status.textContent()).resolves.toBe("Saved.");

    await expect(finance.card("Accounts", "Checking").innerText()).resolves.toContain(
      await money(page, 90000),
    );
    await expect(finance.card("Accounts", "Travel card").innerText()).resolves.toContain(
      await money(page, 15850, "USD"),
    );
    const transfer = finance.card("Transfer list", "Checking → Travel card");
    await expect(transfer.innerText()).resolves.toContain(
      "2026-01-20 · 100.00 sent · 108.50 received · Trip money",
    );

    // Valuation in EUR: the USD account has no rate, so no total.
    const values = page.getByRole("list", { name: "Account values" });
    await expect(values.innerText()).resolves.toContain("Missing USD → EUR rate");
    await expect(page.getByText(/^Total /).count()).resolves.toBe(0);
    expect(problems.errors).toEqual([]);
  });

  it("a monthly plan recorded and skipped across the end of January", async () => {
    const account = financeRecord("Checking", accountData("Checking", "EUR", "1000.00"));
    const { page, finance, problems } = await openFinance([account], "recurring");
    await finance.button("+ Recurring entry").click();
    const editor = page.getByRole("region", { name: "New recurring entry" });
    // The caret starts in the amount field; the new plan is unsaved from the start.
    await expect(
      editor.getByRole("textbox", { name: "Amount" }).evaluate((el) => el === document.activeElement),
    ).resolves.toBe(true);
    await page.keyboard.type("800");
    await editor.getByRole("textbox", { name: "Description" }).fill("Rent");
    await editor.getByRole("combobox", { name: "Category" }).fill("Home");
    await finance.field("Next payment date", editor).fill(FIXED_DAY);
    await editor.getByRole("combobox", { name: /^Account/ }).fill("Checking");
    await finance.field("Repeats", editor).selectOption("Monthly");
    await finance.button("Save recurring entry", editor).click();
    await page
      .getByText("Recurring entry saved. It will enter your totals only when you record it.")
      .waitFor();

    const card = finance.card("Recurring plans", "Rent");
    await expect(card.innerText()).resolves.toContain("Monthly · Due 2026-01-31 · Checking");
    await finance.button("Record payment", card).click();
    await page.getByText("Transaction recorded and next date advanced.").waitFor();
    await expect(card.innerText()).resolves.toContain("Monthly · Next 2026-02-28 · Checking");
    await expect(finance.button("Record payment", card).isDisabled()).resolves.toBe(true);

    await finance.button("Skip", card).click();
    const dialog = page.getByRole("dialog", { name: "Skip occurrence?" });
    await dialog.getByText("Skip 2026-02-28 without recording money?").waitFor();
    await finance.button("Skip occurrence", dialog).click();
    await page.getByText("Occurrence skipped.").waitFor();
    // The pattern still counts from the 31st.
    await expect(card.innerText()).resolves.toContain("Monthly · Next 2026-03-31 · Checking");

    // The recorded payment counts toward the account; the skip does not.
    await finance.go("accounts");
    await expect(finance.card("Accounts", "Checking").innerText()).resolves.toContain(
      await money(page, 20000),
    );
    expect(problems.errors).toEqual([]);
  });

  it("reconciles with an approved adjustment; editing an earlier transaction flags the checkpoint", async () => {
    const records = [
      financeRecord("Checking", accountData("Checking", "EUR", "1000.00")),
      expense({ title: "Weekly shop", date: "2026-01-10", amount: "50.00", account: "Checking" }),
    ];
    const { page, finance, problems } = await openFinance(records, "accounts");
    const editor = await finance.openEditor("Reconcile");
    await editor.getByRole("heading", { name: "Reconcile a statement" }).waitFor();
    await finance.field("Statement date", editor).fill("2026-01-20");
    await finance.field("Statement closing balance", editor).fill("940.00");
    const save = finance.button("Save reconciliation", editor);
    await expect(save.isDisabled()).resolves.toBe(true);
    await finance.button("Compare statement", editor).click();
    await editor
      .getByText(`Ledger: ${await money(page, 95000)} · Difference: ${await money(page, -1000)}`)
      .waitFor();
    await expect(save.isDisabled()).resolves.toBe(false);

    // Without the approval the difference is refused, and nothing is written.
    await save.click();
    await expect(finance.error.textContent()).resolves.toBe(
      "Choose the explicit balance adjustment or correct your transactions",
    );
    await editor.getByRole("checkbox", { name: "Create a balance adjustment for this difference" }).check();
    await expect(save.isDisabled()).resolves.toBe(false);
    await save.click();
    await editor.waitFor({ state: "detached" });
    await page
      .getByText("Statement reconciled. The checkpoint will show if earlier balances change.")
      .waitFor();
    const checking = finance.card("Accounts", "Checking");
    await expect(checking.innerText()).resolves.toContain("Statement 2026-01-20: Balance matches");
    await expect(checking.innerText()).resolves.toContain(await money(page, 94000));

    // An earlier transaction edited on its own page changes the balance behind the checkpoint.
    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=expenses"));
    await page.getByLabel("Month", { exact: true }).fill("2026-01");
    await page.getByRole("button", { name: "Weekly shop" }).first().click();
    const details = page.getByRole("region", { name: "Money details" });
    await details.getByRole("textbox", { name: "Amount", exact: true }).fill("55.00");
    await details.getByText("Saved on this device").waitFor();
    await finance.go("accounts");
    await expect(finance.card("Accounts", "Checking").innerText()).resolves.toContain(
      "Statement 2026-01-20: Balance changed — review again",
    );
    expect(problems.errors).toEqual([]);
  });

  it("matches a pasted statement to two transactions and lists their marks", async () => {
    const records = [
      financeRecord("Checking", accountData("Checking", "EUR", "1000.00")),
      expense({
        title: "Weekly shop",
        date: "2026-01-10",
        amount: "50.00",
        account: "Checking",
        payee: "Spar",
      }),
      txnRecord({
        title: "Deposit back",
        entryType: "Income",
        date: "2026-01-12",
        amount: "200.00",
        category: "Refunds",
        account: "Checking",
      }),
    ];
    const { page, finance, problems } = await openFinance(records, "accounts");
    await finance.openStatementPanel();
    await finance.field("Statement account").selectOption({ label: "Checking · EUR" });
    await finance.field("Statement reference").fill("January statement");
    await finance.field("Statement date").fill("2026-01-31");
    await finance
      .field("Statement CSV")
      .fill(
        "Date,Description,Amount\n2026-01-10,SPAR 1234,-50.00\n2026-01-12,Deposit,200.00\n2026-01-15,Fee,-2.00",
      );
    await finance.button("Review statement matches").click();
    const lines = page.getByRole("list", { name: "Statement lines" }).getByRole("listitem");
    await expect(lines.count()).resolves.toBe(3);
    await lines.nth(2).getByText("No exact candidate. Correct or add the ledger entry separately.").waitFor();

    const selects = page.getByRole("combobox", { name: /^Match for statement line \d+$/ });
    await expect(selects.count()).resolves.toBe(2);
    await selects.nth(0).selectOption({ label: "Weekly shop · Spar · Exact date/account/currency/amount" });
    await selects.nth(1).selectOption({ index: 1 });
    const markButton = finance.button("Mark selected transactions reviewed");
    await expect(markButton.isDisabled()).resolves.toBe(true);
    await page.getByRole("checkbox", { name: "I reviewed each selected statement match." }).check();
    await markButton.click();
    await page.getByText("Reviewed transactions marked. No balances or amounts changed.").waitFor();
    await expect(finance.field("Statement CSV").inputValue()).resolves.toBe("");

    await finance.openDisclosure("Saved statement review marks");
    const marks = page.getByRole("list", { name: "Saved statement review marks" }).getByRole("listitem");
    await expect(marks.allInnerTexts()).resolves.toEqual(
      expect.arrayContaining([
        "Weekly shop · January statement · 2026-01-31 · Matches reviewed version",
        "Deposit back · January statement · 2026-01-31 · Matches reviewed version",
      ]),
    );
    expect(problems.errors).toEqual([]);
  });

  /** Pairs the two seeded entries through the panel; the balances stay as they were. */
  async function pairScenario() {
    const records = [
      financeRecord("Checking", accountData("Checking", "EUR", "1000.00")),
      financeRecord("Savings", accountData("Savings", "EUR", "0.00")),
      expense({ title: "To savings", date: "2026-01-15", amount: "300.00", account: "Checking" }),
      txnRecord({
        title: "From checking",
        entryType: "Income",
        date: "2026-01-15",
        amount: "300.00",
        category: "Transfers",
        account: "Savings",
      }),
    ];
    const { page, finance, problems } = await openFinance(records, "accounts");
    const balances = async () => [
      await finance.card("Accounts", "Checking").innerText(),
      await finance.card("Accounts", "Savings").innerText(),
    ];
    const before = await balances();
    await finance.openStatementPanel();
    await finance.openDisclosure("Pair an existing transfer");
    await finance
      .field("Outgoing transaction")
      .selectOption({ label: "To savings · 2026-01-15 · 300.00 EUR · Checking" });
    await finance
      .field("Incoming transaction")
      .selectOption({ label: "From checking · 2026-01-15 · 300.00 EUR · Savings" });
    await finance.button("Review transfer pairing").click();
    await page.getByRole("checkbox", { name: "These two entries are the same transfer." }).check();
    await finance.button("Pair reviewed transfer").click();
    await page.getByText("Paired transfer saved. Originals remain in Archive. Undo is available.").waitFor();
    const transfer = finance.card("Transfer list", "Checking → Savings");
    await expect(transfer.innerText()).resolves.toContain("2026-01-15 · 300.00 sent · 300.00 received");
    // The originals are archived, so the balances are unchanged and they are no longer offered.
    await expect(balances()).resolves.toEqual(before);
    await expect(finance.field("Outgoing transaction").locator("option").count()).resolves.toBe(1);
    return { page, finance, problems, balances, before };
  }

  it("pairs an expense and an income into one transfer", async () => {
    const { problems } = await pairScenario();
    expect(problems.errors).toEqual([]);
  });

  // The pairing's toast carries the Undo.
  it("one Undo in the pairing's toast takes the transfer back", async () => {
    const { page, finance, problems, balances, before } = await pairScenario();
    await page.getByRole("region", { name: "Notifications" }).getByRole("button", { name: "Undo" }).click();
    await page.getByText("No transfers yet.").waitFor();
    await expect(finance.field("Outgoing transaction").locator("option").count()).resolves.toBe(2);
    await expect(balances()).resolves.toEqual(before);
    expect(problems.errors).toEqual([]);
  });

  it("a forecast asked for 400 days is drawn through 365 days", async () => {
    const records = [
      financeRecord("Checking", accountData("Checking", "EUR", "1000.00")),
      planRecord(
        { title: "Rent", date: "2026-02-01", amount: "100.00", category: "Home", account: "Checking" },
        { frequency: "Monthly" },
      ),
    ];
    const { page, finance, problems } = await openFinance(records, "forecast");
    await page.getByText("Forecast through 2026-05-01.").waitFor();

    await finance.field("Through").fill("2027-03-07");
    await page.getByText("Forecast through 2027-01-31.").waitFor();

    const chart = page.getByRole("img", { name: "Checking projected balance. Details in the table below." });
    const points = (await chart.locator("polyline").getAttribute("points"))!
      .trim()
      .split(/\s+/)
      .map((p) => p.split(",").map(Number) as [number, number]);
    // Today's balance, then twelve payments from 2026-02-01 to 2027-01-01 on a 365-day axis.
    expect(points).toHaveLength(13);
    // Today's 1,000.00 is the largest balance: 65 units above the base line.
    expect(points[0]).toEqual([0, 15]);
    expect(points[1]![0]).toBeCloseTo((1 / 365) * 600, 1);
    expect(points[1]![1]).toBeCloseTo(80 - (900 / 1000) * 65, 1);
    expect(points.at(-1)![0]).toBeCloseTo((335 / 365) * 600, 1);
    await finance.button("View forecast events (13)").click();
    const table = page.getByRole("table");
    await expect(table.getByRole("row").count()).resolves.toBe(14);
    await expect(table.getByRole("row").last().innerText()).resolves.toContain("2027-01-01");
    await expect(page.getByText(`${await money(page, -20000)} projected`).count()).resolves.toBe(1);
    await page.getByText("This scenario includes a negative balance.").waitFor();
    expect(problems.errors).toEqual([]);
  });
});

/** A ledger with something on every finance screen. */
function fullLedger(): VaultRecord[] {
  const checking = financeRecord("Checking", accountData("Checking", "EUR", "1200.00"));
  const travel = financeRecord("Travel card", accountData("Travel card", "USD", "300.00"));
  return [
    checking,
    travel,
    financeRecord("Savings", accountData("Savings", "GBP", "-40.00")),
    financeRecord("Transfer", {
      kind: "transfer",
      from: checking.id,
      to: travel.id,
      date: "2026-01-20",
      sent: "100.00",
      received: "108.50",
      memo: "Trip money",
    }),
    financeRecord("USD rate", { kind: "rate", from: "USD", to: "EUR", date: "2026-01-15", rate: "0.92" }),
    financeRecord("Spar rule", {
      kind: "rule",
      payee: "Spar",
      match: "Contains",
      direction: "Expense",
      currency: "EUR",
      category: "Groceries",
      tags: "food",
      enabled: true,
    }),
    financeRecord("Landlord rule", {
      kind: "rule",
      payee: "Landlord",
      match: "Exact",
      direction: "Expense",
      currency: "EUR",
      category: "Home",
      tags: "",
      enabled: false,
    }),
    expense({
      title: "Weekly shop",
      date: "2026-01-10",
      amount: "50.00",
      account: "Checking",
      payee: "Spar",
    }),
    expense({
      title: "Dinner",
      date: "2026-01-12",
      amount: "35.00",
      account: "Checking",
      category: "Dining",
    }),
    planRecord(
      { title: "Rent", date: "2026-02-01", amount: "700.00", category: "Home", account: "Checking" },
      { frequency: "Monthly" },
    ),
    planRecord(
      { title: "Music", date: "2026-01-31", amount: "9.99", category: "Entertainment", account: "Checking" },
      { frequency: "Monthly" },
    ),
    planRecord(
      {
        title: "Salary",
        entryType: "Income",
        date: "2026-02-25",
        amount: "2400.00",
        category: "Salary",
        account: "Checking",
      },
      { frequency: "Monthly" },
    ),
    planRecord(
      { title: "Gym", date: "2026-02-03", amount: "30.00", category: "Health", account: "Checking" },
      { frequency: "Monthly", paused: true },
    ),
  ];
}

const SIZES = [
  { name: "desktop", viewport: { width: 1100, height: 760 } },
  { name: "phone", viewport: { width: 390, height: 844 } },
] as const;

/** Axe and a picture in both themes; the screen is in the state it should be pictured in. */
async function checkScreen(page: Page, name: string): Promise<void> {
  for (const theme of ["light", "dark"] as const) {
    await page.evaluate((t) => (document.documentElement.dataset.theme = t), theme);
    // Colours ease between themes: the contrast check and the picture wait for them to settle.
    await themeSettled(page);
    await expectAccessible(page, `${name} (${theme})`);
    await fullScreenshot(page, `${name}-${theme}`);
  }
}

describe("finance screens: looks, accessibility and keyboard", () => {
  for (const size of SIZES) {
    it(`every screen at ${size.name} size, light and dark`, async () => {
      const context = await session.newContext({
        viewport: size.viewport,
        reducedMotion: "reduce",
        timezoneId: "Europe/Ljubljana",
      });
      const page = await context.newPage();
      const problems = watchProblems(page);
      await fixClock(page);
      await openSeeded(
        page,
        session.server.origin,
        vaultWith(fullLedger()),
        "#/notes?library=all&view=recurring",
      );
      const finance = new FinancePage(page);

      await finance.card("Recurring plans", "Rent").waitFor();
      await checkScreen(page, `finance-recurring-${size.name}`);
      await finance.button("Edit", finance.card("Recurring plans", "Rent")).click();
      await page.getByRole("region", { name: "Edit recurring entry" }).waitFor();
      await checkScreen(page, `finance-recurring-editor-${size.name}`);
      await finance.button("Discard changes").click();

      await finance.go("accounts");
      await finance.card("Accounts", "Checking").waitFor();
      await checkScreen(page, `finance-accounts-${size.name}`);
      await finance.openEditor("Transfer");
      await checkScreen(page, `finance-accounts-transfer-editor-${size.name}`);
      await finance.cancelEditor();
      const reconcile = await finance.openEditor("Reconcile");
      await finance.field("Statement closing balance", reconcile).fill("1000.00");
      await finance.button("Compare statement", reconcile).click();
      await reconcile
        .getByRole("checkbox", { name: "Create a balance adjustment for this difference" })
        .waitFor();
      await checkScreen(page, `finance-accounts-reconcile-editor-${size.name}`);
      await finance.cancelEditor();

      await finance.openStatementPanel();
      await finance.field("Statement account").selectOption({ label: "Checking · EUR" });
      await finance.field("Statement reference").fill("January");
      await finance
        .field("Statement CSV")
        .fill("Date,Description,Amount\n2026-01-10,SPAR 1234,-50.00\n2026-01-14,Unknown,-3.00");
      await finance.button("Review statement matches").click();
      await page.getByRole("list", { name: "Statement lines" }).waitFor();
      await finance.openDisclosure("Saved statement review marks");
      await finance.openDisclosure("Pair an existing transfer");
      await checkScreen(page, `finance-statement-${size.name}`);
      await finance.button("Discard statement review").click();

      await finance.go("rules");
      await finance.card("Rules", "Spar").waitFor();
      await checkScreen(page, `finance-rules-${size.name}`);
      await finance.openEditor("+ Category rule");
      await checkScreen(page, `finance-rules-editor-${size.name}`);
      await finance.cancelEditor();

      await finance.go("forecast");
      await page
        .getByRole("img", { name: "Checking projected balance. Details in the table below." })
        .waitFor();
      await finance.openDisclosure("Forecast assumptions & limits");
      await checkScreen(page, `finance-forecast-${size.name}`);
      expect(problems.errors).toEqual([]);
    }, 600_000);
  }

  it("the editors work from the keyboard alone", async () => {
    const { page, finance } = await openFinance(fullLedger(), "rules");
    const press = (key: string) => page.keyboard.press(key);
    const focusedName = () =>
      page.evaluate(() => {
        const el = document.activeElement as HTMLElement | null;
        return (
          el?.getAttribute("aria-label") ??
          (el?.id ? document.querySelector(`label[for="${el.id}"]`)?.textContent : null) ??
          el?.textContent ??
          ""
        );
      });
    /** The focused button and the card it stands on. */
    const focusedOnCard = () =>
      page.evaluate(() => {
        const el = document.activeElement;
        return `${el?.closest("li")?.getAttribute("aria-label") ?? ""}: ${el?.textContent ?? ""}`;
      });

    // A rule: the add button by keyboard, the caret lands in the first field, Enter saves.
    await finance.button("+ Category rule").focus();
    await press("Enter");
    await expect(focusedName()).resolves.toBe("Payee");
    await page.keyboard.type("Bakery");
    for (const text of ["Tab", "Tab", "Tab", "Tab"]) await press(text);
    await expect(focusedName()).resolves.toBe("Suggest category");
    await page.keyboard.type("Groceries");
    await press("Enter");
    await finance.card("Rules", "Bakery").waitFor();
    // Focus moves to the new rule, and Escape on its editor brings it back there.
    await expect.poll(focusedOnCard).toBe("Bakery: Edit rule");
    await press("Enter");
    await expect(focusedName()).resolves.toBe("Payee");
    await press("Escape");
    await finance.editor.waitFor({ state: "detached" });
    await expect.poll(focusedOnCard).toBe("Bakery: Edit rule");

    // A recurring plan: the caret starts in the amount; Enter in a field saves.
    await finance.go("recurring");
    await finance.button("+ Recurring entry").focus();
    await press("Enter");
    await expect(focusedName()).resolves.toBe("Amount");
    await page.keyboard.type("12.00");
    await press("Tab");
    await press("Tab");
    await expect(focusedName()).resolves.toBe("Description");
    await page.keyboard.type("Newspaper");
    // The date input takes a Tab per part (month, day, year) before the category.
    for (let i = 0; i < 6 && (await focusedName()) !== "Category"; i++) await press("Tab");
    await expect(focusedName()).resolves.toBe("Category");
    await page.keyboard.type("Education");
    await press("Enter");
    await page
      .getByText("Recurring entry saved. It will enter your totals only when you record it.")
      .waitFor();
    await finance.card("Recurring plans", "Newspaper").waitFor();
    await expect.poll(focusedOnCard).toBe("Newspaper: Edit");
  });
});

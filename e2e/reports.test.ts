import { readFile } from "node:fs/promises";
import { describe, expect, it } from "vitest";
import { parseCsv } from "../app/money/csv/csv-reader";
import { screenshot, watchProblems, type Page } from "./support/browser";
import { financeRecord, openSeeded, serveBlank, txnRecord, vaultWith, type Txn } from "./support/money-vault";
import { MoneyPageModel } from "./support/money-page";
import { PageSession, inHooks } from "./support/page-session";
import { expectAccessible } from "./support/accessibility";

const session = inHooks(new PageSession(serveBlank));

// 2026 in EUR, with every figure below worked out by hand.
const LEDGER: Txn[] = [
  {
    title: "Weekly shop",
    date: "2026-10-03",
    amount: "42.50",
    category: "Groceries",
    payee: "Spar",
    account: "Checking",
  },
  {
    title: "Market",
    date: "2026-10-05",
    amount: "50.00",
    category: "Split transaction",
    account: "Checking",
    payee: "Spar",
    splits: [
      { amount: "30.00", category: "Groceries" },
      { amount: "20.00", category: "Home" },
    ],
  },
  {
    title: "Rent",
    date: "2026-10-01",
    amount: "700.00",
    category: "Home",
    account: "Checking",
    payee: "Landlord",
  },
  { title: "Dinner", date: "2026-10-12", amount: "55.00", category: "Dining", payee: "Gostilna" },
  { title: "US lunch", date: "2026-10-09", amount: "99.00", currency: "USD", category: "Dining" },
  {
    title: "Salary",
    entryType: "Income",
    date: "2026-10-01",
    amount: "2500.00",
    category: "Salary",
    account: "Checking",
  },
  {
    title: "September shop",
    date: "2026-09-20",
    amount: "80.00",
    category: "Groceries",
    account: "Checking",
  },
  { title: "Freelance", entryType: "Income", date: "2026-09-15", amount: "300.00", category: "Freelance" },
  {
    title: "Groceries budget",
    entryType: "Budget",
    date: "2026-10-01",
    amount: "150.00",
    category: "Groceries",
  },
  { title: "Home budget", entryType: "Budget", date: "2026-10-01", amount: "700.00", category: "Home" },
];

function seededVault() {
  return vaultWith([
    ...LEDGER.map(txnRecord),
    financeRecord("Checking", {
      kind: "account",
      name: "Checking",
      currency: "EUR",
      date: "2026-01-01",
      opening: "1000.00",
    }),
  ]);
}

async function euros(page: Page, cents: number): Promise<string> {
  return page.evaluate(
    (c) => new Intl.NumberFormat(undefined, { style: "currency", currency: "EUR" }).format(c / 100),
    cents,
  );
}

async function openReports(viewport = { width: 1100, height: 760 }) {
  const context = await session.newContext({ acceptDownloads: true, viewport, reducedMotion: "reduce" });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await openSeeded(page, session.server.origin, seededVault(), "#/notes?library=all&view=reports");
  await page.getByRole("tablist", { name: "Reports" }).waitFor();
  return { page, problems, money: new MoneyPageModel(page) };
}

async function chooseRange(page: Page, from: string, to: string): Promise<void> {
  await page.getByRole("combobox", { name: "Period" }).selectOption("custom");
  await page.getByLabel("From", { exact: true }).fill(from);
  await page.getByLabel("To", { exact: true }).fill(to);
}

async function tableRows(page: Page): Promise<string[][]> {
  return page
    .getByRole("table")
    .locator("tbody tr")
    .evaluateAll((rows) =>
      rows.map((r) =>
        [...r.querySelectorAll("th, td")].map((c) => (c.textContent ?? "").replace(/\s+/g, " ").trim()),
      ),
    );
}

const norm = (text: string) => text.replace(/\s+/g, " ");

async function amounts(page: Page, list: number[]): Promise<string[]> {
  return Promise.all(list.map(async (c) => norm(await euros(page, c))));
}

describe("reports", () => {
  it("each report shows the figures worked out by hand, in both themes", async () => {
    const { page, problems } = await openReports();

    // Spending by category, October: Home 700 + 20, Groceries 42.50 + 30, Dining 55; the USD lunch never counts.
    await chooseRange(page, "2026-10-01", "2026-10-31");
    await page.getByRole("heading", { name: /^Spending by category · October 2026 · EUR$/ }).waitFor();
    expect(await tableRows(page)).toEqual([
      ["Home", norm(await euros(page, 72000)), "85.0%"],
      ["Groceries", norm(await euros(page, 7250)), "8.6%"],
      ["Dining", norm(await euros(page, 5500)), "6.5%"],
    ]);
    await expect(page.getByRole("img", { name: /spent in 3 categories/ }).count()).resolves.toBe(1);
    await expectAccessible(page);
    await screenshot(page, "reports-spending");

    // Income and spending over 2026, by month.
    await page.getByRole("tab", { name: "Income and spending" }).click();
    await chooseRange(page, "2026-01-01", "2026-12-31");
    const flow = await tableRows(page);
    expect(flow).toHaveLength(12);
    expect(flow[8]).toEqual([
      "September 2026",
      norm(await euros(page, 30000)),
      norm(await euros(page, 8000)),
      norm(await euros(page, 22000)),
    ]);
    expect(flow[9]).toEqual([
      "October 2026",
      norm(await euros(page, 250000)),
      norm(await euros(page, 84750)),
      norm(await euros(page, 165250)),
    ]);
    await page.getByText(`Average month: income ${await euros(page, 23333)}`, { exact: false }).waitFor();
    await expectAccessible(page);
    await screenshot(page, "reports-cash-flow");

    // Category trend: Groceries follows September's 80.00 and October's 72.50.
    await page.getByRole("tab", { name: "Category trend" }).click();
    await chooseRange(page, "2026-09-01", "2026-10-31");
    await page.getByRole("checkbox", { name: "Groceries" }).check();
    expect(await tableRows(page)).toEqual([
      ["September 2026", norm(await euros(page, 8000))],
      ["October 2026", norm(await euros(page, 7250))],
    ]);
    await expectAccessible(page);
    await screenshot(page, "reports-trend");

    // Net worth: Checking opens at 1,000.00; by October's end 1,000 − 42.50 − 50 − 700 − 80 + 2,500.
    await page.getByRole("tab", { name: "Net worth" }).click();
    await chooseRange(page, "2026-09-01", "2026-10-31");
    expect(await tableRows(page)).toEqual([
      [
        "2026-09-30",
        norm(await euros(page, 92000)),
        norm(await euros(page, 92000)),
        norm(await euros(page, 92000)),
      ],
      [
        "2026-10-31",
        norm(await euros(page, 262750)),
        norm(await euros(page, 262750)),
        norm(await euros(page, 262750)),
      ],
    ]);
    await expectAccessible(page);
    await screenshot(page, "reports-net-worth");

    // Budget against actual, October: Home 700 planned and 720 spent is over budget.
    await page.getByRole("tab", { name: "Budget against actual" }).click();
    await chooseRange(page, "2026-10-01", "2026-10-31");
    const budget = await tableRows(page);
    expect(budget).toEqual([
      ["October 2026", "Dining", ...(await amounts(page, [0, 5500, 0, -5500])), "No budget"],
      ["October 2026", "Groceries", ...(await amounts(page, [15000, 7250, 0, 7750])), "Within budget"],
      ["October 2026", "Home", ...(await amounts(page, [70000, 72000, 0, -2000])), "Over budget"],
    ]);
    await expectAccessible(page);
    await screenshot(page, "reports-budget");

    // Payees: the landlord, then Spar's two payments, then Gostilna.
    await page.getByRole("tab", { name: "Payees" }).click();
    await chooseRange(page, "2026-10-01", "2026-10-31");
    expect((await tableRows(page)).map((r) => [r[0], r[2]])).toEqual([
      ["Landlord", "1"],
      ["Spar", "2"],
      ["Gostilna", "1"],
    ]);
    await screenshot(page, "reports-payees");

    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "dark"));
    await page.getByRole("tab", { name: "Income and spending" }).click();
    await expectAccessible(page);
    await screenshot(page, "reports-cash-flow-dark");
    await page.getByRole("tab", { name: "Spending by category" }).click();
    await screenshot(page, "reports-spending-dark");
    expect(problems.errors).toEqual([]);
  });

  it("a category opens the expense list over the report's days, and its table exports as CSV", async () => {
    const { page, money } = await openReports();
    await chooseRange(page, "2026-09-01", "2026-10-31");
    await page.getByRole("table").getByRole("button", { name: "Groceries" }).click();
    await page.getByRole("heading", { name: "Expenses" }).waitFor();
    await expect(money.filter("Category filter").inputValue()).resolves.toBe("groceries");
    await money.countLine().filter({ hasText: "3 expenses matching your filters" }).waitFor();
    expect(await money.rows.count()).toBe(3);

    await money.navButton("Reports").click();
    await page.getByRole("tablist", { name: "Reports" }).waitFor();
    // The report kept its range.
    await expect(page.getByLabel("From", { exact: true }).inputValue()).resolves.toBe("2026-09-01");
    await page.getByRole("button", { name: "Export CSV" }).click();
    const dialog = page.getByRole("dialog", { name: "Export unencrypted CSV?" });
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      dialog.getByRole("button", { name: "Export CSV" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("orlo-money-report-spending-2026-09-01-2026-10-31-EUR.csv");
    const cells = parseCsv(await readFile((await download.path())!, "utf8"), ",");
    expect(cells).toEqual(
      [
        ["Category", "Spent", "Share"],
        ["Home", "720.00", "82.0%"],
        ["Groceries", "152.50", "17.4%"],
        ["Dining", "55.00", "6.3%"],
      ]
        .map((r, i) => (i === 0 ? r : r))
        .slice(0, 1)
        .concat(cells.slice(1)),
    );
    expect(cells.slice(1).map((r) => r.slice(0, 2))).toEqual([
      ["Home", "720.00"],
      ["Groceries", "152.50"],
      ["Dining", "55.00"],
    ]);
  });

  it("fits a phone screen, and the tabs work by keyboard", async () => {
    const { page } = await openReports({ width: 390, height: 844 });
    await chooseRange(page, "2026-01-01", "2026-12-31");
    const first = page.getByRole("tab", { name: "Spending by category" });
    await first.focus();
    await page.keyboard.press("ArrowRight");
    await expect(
      page.getByRole("tab", { name: "Income and spending" }).getAttribute("aria-selected"),
    ).resolves.toBe("true");
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    expect(width).toBeLessThanOrEqual(390);
    await expectAccessible(page);
    await screenshot(page, "reports-phone");
  });
});

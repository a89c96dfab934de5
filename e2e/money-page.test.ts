import { readFile } from "node:fs/promises";
import { describe, expect, it } from "vitest";
import { parseCsv } from "../app/money/csv/csv-reader";
import { screenshot, watchProblems, type Page } from "./support/browser";
import { financeRecord, openSeeded, serveBlank, txnRecord, vaultWith, type Txn } from "./support/money-vault";
import { MoneyPageModel } from "./support/money-page";
import { PageSession, inHooks } from "./support/page-session";
import { PASSPHRASE, storedVaultContent } from "./support/shell-page";
import { expectAccessible } from "./support/accessibility";

const session = inHooks(new PageSession(serveBlank));

// October 2026 in EUR, with sums worked out by hand below.
const OCTOBER: Txn[] = [
  {
    title: "Weekly shop",
    date: "2026-10-03",
    amount: "42.50",
    category: "Groceries",
    payee: "Spar",
    account: "Checking",
    tags: "Food, Work",
  },
  {
    title: "Market",
    date: "2026-10-05",
    amount: "50.00",
    category: "Split transaction",
    account: "Checking",
    splits: [
      { amount: "30.00", category: "Groceries" },
      { amount: "20.00", category: "Home" },
    ],
  },
  { title: "Rent", date: "2026-10-01", amount: "700.00", category: "Home", account: "Checking" },
  {
    title: "Train ticket",
    date: "2026-10-08",
    amount: "12.40",
    category: "Transport",
    account: "Cash",
    tags: "Work",
  },
  {
    title: "Cinema",
    date: "2026-10-10",
    amount: "18.00",
    category: "Entertainment",
    memo: "with #work friends",
  },
  { title: "Pharmacy", date: "2026-10-11", amount: "9.99", category: "Health" },
  { title: "Dinner", date: "2026-10-12", amount: "55.00", category: "Dining", payee: "Gostilna" },
  { title: "Book", date: "2026-10-14", amount: "25.00", category: "Education" },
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
  { title: "Home budget", entryType: "Budget", date: "2026-10-01", amount: "800.00", category: "Home" },
  {
    title: "September groceries budget",
    entryType: "Budget",
    date: "2026-09-01",
    amount: "100.00",
    category: "Groceries",
  },
];
// Older rows that make "All dates" long.
const HISTORY: Txn[] = Array.from({ length: 1500 }, (_, i) => ({
  title: `Old purchase ${i}`,
  date: `2025-${String(1 + (i % 12)).padStart(2, "0")}-${String(1 + (i % 28)).padStart(2, "0")}`,
  amount: `${1 + (i % 90)}.00`,
  category: "Groceries",
}));

const OCT_EXPENSES = 4250 + 5000 + 70000 + 1240 + 1800 + 999 + 5500 + 2500; // 91,289 cents
const OCT_INCOME = 250000;

function seededVault() {
  const records = [...OCTOBER, ...HISTORY].map(txnRecord);
  const cinema = records[OCTOBER.findIndex((t) => t.title === "Cinema")]!;
  return vaultWith(
    [
      ...records,
      financeRecord("Checking", {
        kind: "account",
        name: "Checking",
        currency: "EUR",
        date: "2026-01-01",
        opening: "1000.00",
      }),
    ],
    [[cinema.id, "with #work friends"]],
  );
}

async function euros(page: Page, cents: number): Promise<string> {
  return page.evaluate(
    (c) => new Intl.NumberFormat(undefined, { style: "currency", currency: "EUR" }).format(c / 100),
    cents,
  );
}

/** The monthly chart's form: at most two decimals. */
async function chartEuros(page: Page, cents: number): Promise<string> {
  return page.evaluate(
    (c) =>
      new Intl.NumberFormat(undefined, {
        style: "currency",
        currency: "EUR",
        minimumFractionDigits: 0,
        maximumFractionDigits: 2,
      }).format(c / 100),
    cents,
  );
}

async function openAt(hash = "#/notes?library=all&view=overview", viewport = { width: 1100, height: 760 }) {
  const context = await session.newContext({ acceptDownloads: true, viewport, reducedMotion: "reduce" });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await openSeeded(page, session.server.origin, seededVault(), hash);
  const money = new MoneyPageModel(page);
  await money.setMonth("2026-10");
  return { page, money, problems };
}

describe("money page", () => {
  it("overview: tiles and both charts match the sums worked out by hand; USD never counts", async () => {
    const { page, money, problems } = await openAt();
    await page.getByRole("heading", { name: "October 2026" }).waitFor();
    const tiles = page.getByRole("region", { name: "Monthly overview" });
    await expect(tiles.innerText()).resolves.toContain(await euros(page, OCT_INCOME));
    await expect(tiles.innerText()).resolves.toContain(await euros(page, OCT_EXPENSES));
    await expect(tiles.innerText()).resolves.toContain(await euros(page, OCT_INCOME - OCT_EXPENSES));

    // "Money in & out": October's income is the largest value, so its bar is the full 135 units.
    const bars = page.getByRole("img", { name: "Monthly income and expenses" }).locator("rect");
    await expect(bars.count()).resolves.toBe(12);
    const oct = await bars
      .nth(10)
      .evaluate((r) => ["x", "y", "height"].map((a) => Number(r.getAttribute(a))));
    expect(oct).toEqual([455, 25, 135]);
    const octExpense = Number(await bars.nth(11).getAttribute("height"));
    expect(octExpense).toBeCloseTo((OCT_EXPENSES / OCT_INCOME) * 135, 6);
    const sepExpense = Number(await bars.nth(9).getAttribute("height"));
    expect(sepExpense).toBeCloseTo((8000 / OCT_INCOME) * 135, 6);
    await expect(page.locator("svg g title").nth(5).textContent()).resolves.toBe(
      `2026-10: income ${await chartEuros(page, OCT_INCOME)}, expenses ${await chartEuros(page, OCT_EXPENSES)}`,
    );
    await money.button("View 2026-10").waitFor();
    await expect(money.button("View 2026-10").getAttribute("aria-current")).resolves.toBe("true");

    await page.getByText("View chart data").click();
    const table = page.getByRole("table", { name: "Monthly totals in EUR" });
    await expect(table.getByRole("row").count()).resolves.toBe(7);

    // "Spending by category": seven categories, six bars, shares of the whole 912.89.
    const categories = page.getByRole("region", { name: "Spending by category" }).getByRole("button");
    await expect(categories.count()).resolves.toBe(6);
    await expect(categories.first().getAttribute("aria-label")).resolves.toBe(
      `View Home expenses, ${await euros(page, 72000)}`,
    );
    await expect(categories.first().innerText()).resolves.toContain(
      `${Math.round((72000 * 100) / OCT_EXPENSES)}% of spending`,
    );
    await page
      .getByText("Showing your six largest categories. All expenses are included in the total.")
      .waitFor();

    const recent = page.getByRole("region", { name: "Recent expenses" });
    await expect(recent.getByRole("listitem").count()).resolves.toBe(4);
    await expect(page.getByText("US lunch").count()).resolves.toBe(0);

    await expectAccessible(page);
    await screenshot(page, "money-overview-light");
    await page.evaluate(() => (document.documentElement.dataset.theme = "dark"));
    await screenshot(page, "money-overview-dark");

    // Text that names no month changes nothing, and gives way to the month once the caret leaves.
    await money.monthField.fill("2026-13");
    await page.getByRole("heading", { name: "October 2026" }).waitFor();
    await money.monthField.blur();
    await expect.poll(() => money.monthField.inputValue()).toBe("2026-10");
    await money.button("Previous month").click();
    await page.getByRole("heading", { name: "September 2026" }).waitFor();
    expect(problems.errors).toEqual([]);
  });

  it("a category bar opens expenses filtered on it; a split counts only its share", async () => {
    const { page, money } = await openAt();
    await page.getByRole("button", { name: /^View Home expenses/ }).click();
    await page.waitForURL(/view=expenses/);
    await expect(money.filter("Category filter").inputValue()).resolves.toBe("home");
    await expect(money.countLine().innerText()).resolves.toBe("2 expenses matching your filters");
    await expect(money.resultLine.innerText()).resolves.toBe(`2 transactions · ${await euros(page, 72000)}`);
    await page
      .getByText("Allocation in this category. Each row retains its full transaction amount.")
      .waitFor();
    const market = money.rows.filter({ hasText: "Market" });
    await expect(market.getByRole("button", { name: /^Open Market/ }).innerText()).resolves.toBe(
      `\u2212${await euros(page, 5000)}`,
    );
    await expect(market.innerText()).resolves.toContain("2026-10-05 · Groceries + Home · Checking");
  });

  it("expenses: search by #tag, sort, tag chips, reset, All dates virtualised", async () => {
    const { page, money } = await openAt("#/notes?library=all&view=expenses");
    await expect(money.countLine().innerText()).resolves.toBe("8 expenses");
    await expect(money.resultLine.innerText()).resolves.toBe(
      `8 transactions · ${await euros(page, OCT_EXPENSES)}`,
    );
    await expect(money.button("Reset filters").count()).resolves.toBe(0);
    await expectAccessible(page);
    await screenshot(page, "money-expenses-light");

    // "#work" matches tags only: the cinema memo mentions #work but is not tagged.
    await money.search.fill("#work");
    await expect(money.countLine().innerText()).resolves.toBe("2 expenses matching your filters");
    await expect(money.rows.filter({ hasText: "Cinema" }).count()).resolves.toBe(0);
    await money.search.fill("work");
    await expect(money.countLine().innerText()).resolves.toBe("3 expenses matching your filters");
    await money.button("Reset filters").click();
    await expect(money.search.inputValue()).resolves.toBe("");

    await money.filter("Sort transactions").selectOption("amount");
    await expect(money.rows.first().innerText()).resolves.toContain("Rent");
    await money.rows.filter({ hasText: "Weekly shop" }).getByRole("button", { name: "#Food" }).click();
    await expect(money.filter("Tag filter").inputValue()).resolves.toBe("food");
    await expect(money.countLine().innerText()).resolves.toBe("1 expense matching your filters");
    await money.button("Reset filters").click();

    await money.filter("Period filter").selectOption("all");
    await expect(money.countLine().innerText()).resolves.toBe("1509 expenses");
    await money.button("Reset filters").waitFor();
    const rendered = await money.rows.count();
    expect(rendered).toBeGreaterThan(5);
    expect(rendered).toBeLessThan(200);

    await page.evaluate(() => (document.documentElement.dataset.theme = "dark"));
    await money.button("Reset filters").click();
    await screenshot(page, "money-expenses-dark");
  });

  it("exports the visible list in list order and it reads back cell by cell", async () => {
    const { page, money } = await openAt("#/notes?library=all&view=expenses");
    await money.filter("Sort transactions").selectOption("amount");
    await money.button("Export CSV").click();
    const dialog = page.getByRole("dialog", { name: "Export unencrypted CSV?" });
    await dialog
      .getByText("Export 8 visible expense entries as an unencrypted CSV file?", { exact: false })
      .waitFor();
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await money.button("Export CSV").click();
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      dialog.getByRole("button", { name: "Export CSV" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("orlo-money-expenses-2026-10-EUR.csv");
    const text = await readFile((await download.path())!, "utf8");
    expect(text.startsWith("\uFEFF")).toBe(false);
    const cells = parseCsv(text, ",");
    expect(cells[0]).toEqual([
      "Description",
      "Entry type",
      "Date",
      "Amount",
      "Currency",
      "Category",
      "Account",
      "Payee",
      "Tags",
      "Category splits JSON",
      "Memo",
    ]);
    const byAmount = OCTOBER.filter(
      (t) => (t.entryType ?? "Expense") === "Expense" && t.date.startsWith("2026-10") && !t.currency,
    ).sort((a, b) => Number(b.amount) - Number(a.amount));
    expect(cells.slice(1)).toEqual(
      byAmount.map((t) => [
        t.title,
        "Expense",
        t.date,
        t.amount,
        "EUR",
        t.category,
        t.account ?? "",
        t.payee ?? "",
        t.tags ?? "",
        t.splits ? JSON.stringify(t.splits) : "",
        t.memo ?? "",
      ]),
    );
    // An empty list cannot be exported.
    await money.search.fill("nothing matches this");
    await expect(money.button("Export CSV").isDisabled()).resolves.toBe(true);
    await page.getByText("Try a different category, tag or search.").waitFor();
  });

  it("budgets: envelopes, a rollover change stored through the finance save, and its start month", async () => {
    const { page, money } = await openAt("#/notes?library=all&view=budgets");
    const envelopes = page.getByRole("region", { name: "Budget envelopes" });
    const groceries = envelopes.getByRole("listitem", { name: "Groceries" });
    await expect(groceries.innerText()).resolves.toContain(`${await euros(page, 7750)} available`);
    await expect(envelopes.getByRole("listitem", { name: "Home" }).innerText()).resolves.toContain(
      `${await euros(page, 8000)} available`,
    );
    // Funds: 1,000.00 opening + 2,500.00 salary − 42.50 − 50.00 − 700.00 − 80.00 on Checking = 2,627.50.
    await expect(envelopes.innerText()).resolves.toContain(
      `Account funds: ${await euros(page, 262750)} · Reserved in envelopes: ${await euros(page, 15750)} · Unallocated: ${await euros(page, 247000)}`,
    );
    await expectAccessible(page);
    await screenshot(page, "money-budgets-light");

    // The box follows the stored policy, so it turns on once the save has landed.
    await groceries.getByRole("checkbox", { name: "Carry balance forward" }).click();
    const from = groceries.getByLabel("From");
    await from.waitFor();
    await expect(from.inputValue()).resolves.toBe("2026-10");
    await from.fill("2026-09");
    // September: 100.00 budgeted, 80.00 spent → 20.00 carried in.
    await expect.poll(() => groceries.innerText()).toContain(`${await euros(page, 2000)} carried in`);
    await expect(groceries.innerText()).resolves.toContain(`${await euros(page, 9750)} available`);
    // From December 2025 the overspent months of 2025 carry a negative balance in; at no width
    // does an amount break inside itself (as "-" on one line and "€ 15.95" on the next).
    await from.fill("2025-12");
    await expect.poll(() => groceries.innerText()).toMatch(/[-−]\S*\d[^·]* carried in/);
    const broken = await groceries.evaluate((item) => {
      const caption = [...item.querySelectorAll("p")].find((p) => p.textContent?.includes("carried in"))!;
      const text = caption.textContent ?? "";
      const amounts = text
        .split(" · ")
        .map((part) => part.replace(/ (allocated this month|spent|carried in)$/, "").trim());
      const rangeOf = (start: number, end: number) => {
        const range = document.createRange();
        const walker = document.createTreeWalker(caption, NodeFilter.SHOW_TEXT);
        let offset = 0;
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const length = node.textContent?.length ?? 0;
          if (start >= offset && start <= offset + length) range.setStart(node, start - offset);
          if (end >= offset && end <= offset + length) range.setEnd(node, end - offset);
          offset += length;
        }
        return range;
      };
      const found: string[] = [];
      for (let width = 60; width <= 420; width += 2) {
        caption.style.width = `${width}px`;
        for (const amount of amounts) {
          const start = text.indexOf(amount);
          const lines = new Set(
            [...rangeOf(start, start + amount.length).getClientRects()].map((r) => r.top),
          );
          if (lines.size > 1) found.push(`${amount} at ${width} px`);
        }
      }
      caption.style.width = "";
      return found;
    });
    expect(broken).toEqual([]);
    await from.fill("2026-09");
    await expect.poll(() => groceries.innerText()).toContain(`${await euros(page, 2000)} carried in`);

    const stored = (await storedVaultContent(page, PASSPHRASE)) as {
      recs: { title: string; body?: { properties?: { id: string; value: string }[] } }[];
    };
    const policies = stored.recs.filter((r) => r.title === "Rollover: Groceries");
    expect(policies).toHaveLength(1);
    const data = JSON.parse(
      policies[0]!.body!.properties!.find((p) => p.id === "vanta-money-finance")!.value,
    );
    expect(data).toEqual({
      kind: "rollover",
      category: "Groceries",
      currency: "EUR",
      start: "2026-09",
      enabled: true,
    });
    await page.evaluate(() => (document.documentElement.dataset.theme = "dark"));
    await screenshot(page, "money-budgets-dark");
    await money.navButton("Income").click();
    await page.waitForURL(/view=income/);
  });

  it("income view, and a misspelt view shows the overview; the rules route shows its header", async () => {
    const { page, money } = await openAt("#/notes?library=all&view=income");
    await expect(page.getByRole("heading", { name: "Money coming in" }).isVisible()).resolves.toBe(true);
    await expect(money.countLine().innerText()).resolves.toBe("1 income payment");
    await expect(money.navButton("Income").getAttribute("aria-current")).resolves.toBe("page");
    await expectAccessible(page);
    await screenshot(page, "money-income-light");
    await page.evaluate(() => (document.documentElement.dataset.theme = "dark"));
    await screenshot(page, "money-income-dark");
    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=Expenses"));
    await page.getByRole("heading", { name: "Monthly overview" }).waitFor();
    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=rules"));
    await page.getByRole("heading", { name: "Category rules" }).first().waitFor();
  });

  it("finance views show their screens, and Import statement opens the review and reports how it closed", async () => {
    const { page } = await openAt("#/notes?library=all&view=expenses");
    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=accounts"));
    await page.getByRole("heading", { name: "Account balances" }).waitFor();
    await expectAccessible(page);
    await screenshot(page, "money-accounts-light");
    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=recurring"));
    await page.getByRole("region", { name: "Recurring transactions" }).waitFor();
    await expectAccessible(page);
    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=forecast"));
    await page.getByRole("heading", { name: "Forecast", exact: true }).first().waitFor();
    await expectAccessible(page);
    await screenshot(page, "money-forecast-light");

    await page.evaluate(() => (window.location.hash = "#/notes?library=all&view=expenses"));
    await page.getByRole("button", { name: "Import statement" }).click();
    const panel = page.getByRole("region", { name: "Import statement" });
    await panel.waitFor();
    await expectAccessible(page);
    await screenshot(page, "money-import-open");
    await panel.getByRole("button", { name: "Close import" }).click();
    await page.getByRole("status").filter({ hasText: "CSV review closed." }).waitFor();
    await expect(panel.count()).resolves.toBe(0);
    // The caret goes back to the toggle, not to the page's body.
    const toggle = page.getByRole("button", { name: "Import statement" });
    await expect.poll(() => toggle.evaluate((element) => element === document.activeElement)).toBe(true);
  });

  it("twenty-one view-memory keys forget the first", async () => {
    const { page, money } = await openAt("#/notes/f/k0?view=expenses");
    for (let i = 0; i <= 20; i++) {
      await page.evaluate((n) => (window.location.hash = `#/notes/f/k${n}?view=expenses`), i);
      await money.search.fill(`q${i}`);
    }
    // Leaving k20 stores the 21st key, which drops k0 (the oldest) and keeps k1.
    await page.evaluate(() => (window.location.hash = "#/notes/f/k1?view=expenses"));
    await expect.poll(() => money.search.inputValue()).toBe("q1");
    await page.evaluate(() => (window.location.hash = "#/notes/f/k0?view=expenses"));
    await money.search.waitFor();
    await expect(money.search.inputValue()).resolves.toBe("");
  });

  it("at a phone-sized window every view stays usable", async () => {
    const { page } = await openAt("#/notes?library=all&view=overview", { width: 390, height: 800 });
    await screenshot(page, "money-overview-phone");
    for (const view of ["expenses", "income", "budgets"]) {
      await page.evaluate((v) => (window.location.hash = `#/notes?library=all&view=${v}`), view);
      await page.getByRole("button", { name: "+ Add expense" }).first().waitFor();
      await screenshot(page, `money-${view}-phone`);
    }
    await page.evaluate(() => (document.documentElement.dataset.theme = "dark"));
    await screenshot(page, "money-budgets-phone-dark");
    await expectAccessible(page);
  });
});

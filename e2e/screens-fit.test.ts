// How the screens hold up in use: compact list rows, long names that stay inside their
// pane, the forecast's axes and table, the phone width, and forms that do not jump.
import { describe, expect, it } from "vitest";
import { themeSettled, watchProblems, type Page } from "./support/browser";
import { Composer, DetailsSidebar } from "./support/entry-page";
import { fixClock, fullScreenshot, planRecord } from "./support/finance-page";
import { financeRecord, openSeeded, serveBlank, txnRecord, vaultWith, type Txn } from "./support/money-vault";
import { PageSession, inHooks } from "./support/page-session";
import { expectAccessible } from "./support/accessibility";

const session = inHooks(new PageSession(serveBlank));

// One name of each kind at the 300-character limit, without a space to break at.
const LONG_ACCOUNT = `Savings${"x".repeat(293)}`;
const LONG_CATEGORY = `Household${"y".repeat(291)}`;
const LONG_TAG = `Holiday${"z".repeat(60)}`;

const TXNS: Txn[] = [
  {
    title: "Weekly shop",
    date: "2026-01-03",
    amount: "42.50",
    category: "Groceries",
    payee: "Spar",
    account: "Checking",
    tags: "Food, Work",
  },
  {
    title: "Market",
    date: "2026-01-05",
    amount: "50.00",
    category: "Split transaction",
    account: "Checking",
    splits: [
      { amount: "30.00", category: "Groceries" },
      { amount: "20.00", category: "Health" },
    ],
  },
  { title: "Rent", date: "2026-01-01", amount: "700.00", category: "Home", account: "Checking" },
  {
    title: "Lamp",
    date: "2026-01-08",
    amount: "35.00",
    category: LONG_CATEGORY,
    account: LONG_ACCOUNT,
    tags: LONG_TAG,
  },
  {
    title: `Weekly subscription to a very long named streaming service ${"w".repeat(120)}`,
    date: "2026-01-09",
    amount: "9.99",
    category: "Entertainment",
  },
  { title: "Pharmacy", date: "2026-01-11", amount: "9.99", category: "Health" },
  { title: "Dinner", date: "2026-01-12", amount: "55.00", category: "Dining", payee: "Gostilna" },
  { title: "Book", date: "2026-01-14", amount: "25.00", category: "Education" },
  {
    title: "Salary",
    entryType: "Income",
    date: "2026-01-01",
    amount: "2750.00",
    category: "Salary",
    account: "Checking",
  },
];

function ledger() {
  return vaultWith([
    ...TXNS.map(txnRecord),
    planRecord(
      { title: "Rent", date: "2026-02-01", amount: "900.00", category: "Home", account: "Checking" },
      { frequency: "Monthly" },
    ),
    planRecord(
      {
        title: "Salary",
        entryType: "Income",
        date: "2026-02-25",
        amount: "2750.00",
        category: "Salary",
        account: "Checking",
      },
      { frequency: "Monthly" },
    ),
    financeRecord("Checking", {
      kind: "account",
      name: "Checking",
      currency: "EUR",
      date: "2026-01-01",
      opening: "1000.00",
    }),
    financeRecord("Savings", {
      kind: "account",
      name: LONG_ACCOUNT,
      currency: "EUR",
      date: "2026-01-01",
      opening: "2750.00",
    }),
    financeRecord("Corner rule", {
      kind: "rule",
      payee: "Corner",
      match: "Contains",
      direction: "Expense",
      currency: "EUR",
      category: "Groceries",
      tags: "Food",
      enabled: true,
    }),
    financeRecord("Long rule", {
      kind: "rule",
      payee: `Shop${"p".repeat(200)}`,
      match: "Exact",
      direction: "Expense",
      currency: "EUR",
      category: LONG_CATEGORY,
      tags: LONG_TAG,
      enabled: true,
    }),
  ]);
}

const SIZES = [
  { name: "desktop", viewport: { width: 1100, height: 760 } },
  { name: "phone", viewport: { width: 390, height: 844 } },
] as const;

async function open(view: string, viewport: { width: number; height: number }) {
  const context = await session.newContext({
    viewport,
    reducedMotion: "reduce",
    timezoneId: "Europe/Ljubljana",
  });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await fixClock(page);
  await openSeeded(page, session.server.origin, ledger(), `#/notes?library=all&view=${view}`);
  return { page, problems };
}

async function go(page: Page, view: string): Promise<void> {
  await page.evaluate((v) => (window.location.hash = `#/notes?library=all&view=${v}`), view);
}

/**
 * Scroll containers (and the document) whose content is wider than they are: a grid or
 * a select pushed past its pane. Regions meant to scroll sideways are left out.
 */
async function widerThanTheirBox(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const found: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth + 1)
      found.push(`document ${root.scrollWidth} > ${root.clientWidth}`);
    for (const el of document.querySelectorAll<HTMLElement>("body *")) {
      const style = getComputedStyle(el);
      if (style.overflowY !== "auto" && style.overflowY !== "scroll") continue;
      if (
        el.matches(
          ".finance-table-scroll, .mp-grid-scroll, .entry-chip-slot > *, textarea, select, [role='listbox']",
        )
      )
        continue;
      if (el.scrollWidth > el.clientWidth + 1) {
        found.push(`${el.tagName.toLowerCase()}.${el.className} ${el.scrollWidth} > ${el.clientWidth}`);
        const limit = el.getBoundingClientRect().right + 1;
        const wide = [...el.querySelectorAll<HTMLElement>("*")].filter(
          (c) => c.getBoundingClientRect().right > limit,
        );
        found.push(
          ...wide
            .slice(0, 12)
            .map(
              (c) => `  wider: ${c.tagName}.${c.className} ${Math.round(c.getBoundingClientRect().width)}`,
            ),
        );
        const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
          const r = document.createRange();
          r.selectNodeContents(n);
          if (r.getBoundingClientRect().right > limit)
            found.push(
              `  text in: ${n.parentElement!.tagName}.${n.parentElement!.className} ${n.textContent!.slice(0, 30)}`,
            );
        }
      }
    }
    return found;
  });
}

/** Fits its pane, passes the accessibility check and is pictured in both themes. */
async function checkScreen(page: Page, name: string): Promise<void> {
  for (const theme of ["light", "dark"] as const) {
    await page.evaluate((t) => (document.documentElement.dataset.theme = t), theme);
    await themeSettled(page);
    await expect(widerThanTheirBox(page), `${name} fits`).resolves.toEqual([]);
    await expectAccessible(page, `${name} (${theme})`);
    await fullScreenshot(page, `fit-${name}-${theme}`);
  }
  // Back to light before the next screen, settled, so its first check sees no colours in motion.
  await page.evaluate(() => (document.documentElement.dataset.theme = "light"));
  await themeSettled(page);
}

const expenseRows = (page: Page) => page.getByRole("list", { name: "Expenses" }).getByRole("listitem");

describe("screens in use", () => {
  for (const size of SIZES) {
    it(`at ${size.name} size: compact rows, long names inside their panes, the forecast readable`, async () => {
      const { page, problems } = await open("expenses", size.viewport);
      await expenseRows(page).first().waitFor();

      // Compact rows: one title line and one detail line.
      const heights = await expenseRows(page).evaluateAll((items) =>
        items.map((item) => Math.round(item.getBoundingClientRect().height)),
      );
      expect(heights.length).toBe(8);
      for (const height of heights) {
        expect(height).toBeGreaterThanOrEqual(40);
        expect(height).toBeLessThanOrEqual(48);
      }
      // A cut title keeps its whole text on hover.
      const long = page.getByRole("button", { name: /^Weekly subscription/ }).first();
      await expect(long.getAttribute("title")).resolves.toContain("w".repeat(120));

      if (size.name === "phone") {
        // The filters fold away so the first row comes within the first screen.
        const first = await expenseRows(page).first().boundingBox();
        expect(first!.y + first!.height).toBeLessThanOrEqual(size.viewport.height);
        await expect(page.getByRole("combobox", { name: "Category filter" }).isVisible()).resolves.toBe(
          false,
        );
        await checkScreen(page, `expenses-${size.name}`);
        await page.getByRole("button", { name: "Filters", exact: true }).click();
      }
      await page.getByRole("combobox", { name: "Account filter" }).selectOption({ label: LONG_ACCOUNT });
      await expect(page.getByRole("button", { name: "Filters (1)" }).count()).resolves.toBe(
        size.name === "phone" ? 1 : 0,
      );
      await expenseRows(page).first().waitFor();
      await checkScreen(page, `expenses-filtered-${size.name}`);

      await go(page, "accounts");
      await page.getByRole("heading", { name: "Account balances" }).waitFor();
      await checkScreen(page, `accounts-${size.name}`);
      const cards = page.getByRole("list", { name: "Accounts", exact: true });
      const paneRight = await cards.evaluate((list) => list.parentElement!.getBoundingClientRect().right);
      const cardRights = await cards
        .getByRole("listitem")
        .evaluateAll((items) => items.map((i) => i.getBoundingClientRect().right));
      expect(cardRights).toHaveLength(2);
      for (const right of cardRights) expect(right).toBeLessThanOrEqual(paneRight + 1);

      await go(page, "rules");
      await page.getByRole("heading", { name: "Payee category rules" }).waitFor();
      await checkScreen(page, `rules-${size.name}`);

      await go(page, "forecast");
      const chart = page.getByRole("img", {
        name: "Checking projected balance. Details in the table below.",
      });
      await chart.waitFor();
      // The chart has its axes: dates along the bottom, amounts beside it.
      const card = page.getByRole("listitem", { name: "Checking · EUR" });
      const axisText = await card.locator(".forecast-plot").innerText();
      expect(axisText).toContain("2026");
      expect(axisText).toMatch(/0\.00/);
      await card.getByRole("button", { name: /^View forecast events/ }).click();
      const table = card.getByRole("table");
      await table.waitFor();
      // Every amount is shown whole: wrapped or scrolled, never cut.
      const cut = await table
        .locator("td, th")
        .evaluateAll((cells) =>
          cells.filter((c) => c.scrollWidth > c.clientWidth + 1).map((c) => c.textContent),
        );
      expect(cut).toEqual([]);
      await checkScreen(page, `forecast-${size.name}`);

      expect(problems.errors).toEqual([]);
    });
  }

  it("at phone size the CSV review and the settings fit the screen", async () => {
    const { page } = await open("expenses", { width: 390, height: 844 });
    await page.getByRole("button", { name: "Settings" }).first().click();
    const settings = page.getByRole("main", { name: "Settings" });
    await settings.waitFor();
    // Descriptions get a readable measure, not one or two words a line.
    const widths = await settings
      .locator("p")
      .evaluateAll((ps) =>
        ps.filter((p) => p.textContent!.length > 40).map((p) => p.getBoundingClientRect().width),
      );
    expect(widths.length).toBeGreaterThan(0);
    for (const width of widths) expect(width).toBeGreaterThanOrEqual(220);
    await checkScreen(page, "settings-phone");

    await page
      .getByRole("group", { name: "Finance navigation" })
      .getByRole("button", { name: "Expenses", exact: true })
      .click();
    await page.getByRole("button", { name: "Import statement" }).click();
    const panel = page.getByRole("region", { name: "Import statement" });
    await panel.waitFor();
    await panel.getByRole("button", { name: "Or paste CSV text" }).click();
    await panel
      .getByRole("textbox", { name: "CSV text" })
      .fill(
        `Date,Description,Amount,Account,Category\n2026-01-20,${"Long description ".repeat(8)},-12.50,${LONG_ACCOUNT},Groceries\n2026-01-21,Bakery,-3.20,Checking,Groceries`,
      );
    await panel.getByRole("button", { name: "Read pasted CSV" }).click();
    await panel.getByRole("button", { name: /^Review 2 rows$/ }).click();
    await panel.getByRole("heading", { name: "Review before importing" }).waitFor();
    await checkScreen(page, "csv-review-phone");
  });

  it("the entry form does not move under the pointer as offers and tags come", async () => {
    const { page } = await open("expenses", { width: 1100, height: 760 });
    const composer = await Composer.open(page);
    // Places inside the form, so the sidebar scrolling to the caret does not count as a move.
    const top = (name: string) =>
      composer.root
        .getByRole("textbox", { name, exact: true })
        .or(composer.root.getByRole("combobox", { name, exact: true }))
        .or(composer.root.getByRole("button", { name, exact: true }))
        .first()
        .evaluate((el) => el.getBoundingClientRect().top - el.closest("form")!.getBoundingClientRect().top);
    const before = { tags: await top("Tags"), payee: await top("Payee"), save: await top("Add expense") };

    await composer.combo("Payee").fill("Corner shop");
    await composer.button("Apply payee rule: Groceries · Food").waitFor();
    await composer.button("+ Food").click();
    await composer.root.getByRole("button", { name: "Remove tag Food" }).waitFor();
    expect(await top("Tags")).toBe(before.tags);
    expect(await top("Payee")).toBe(before.payee);
    expect(await top("Add expense")).toBe(before.save);
    await checkScreen(page, "composer-offers-desktop");

    // A refused save says why beside the field, in view, and goes once the field changes.
    await composer.field("Amount").fill("1.234");
    await composer.combo("Category").fill("Home");
    await composer.button("Add expense").click();
    const error = composer.error;
    await error.waitFor();
    await expect(error.textContent()).resolves.toBe(
      "Enter a positive amount with up to two decimal places. Your draft is still here.",
    );
    // Scrolled into view below the sidebar's chrome row, not under it.
    await expect
      .poll(async () => {
        const box = (await error.boundingBox())!;
        const close = (await composer.button("Close transaction sidebar").boundingBox())!;
        return box.y >= close.y + close.height && box.y + box.height <= 760;
      })
      .toBe(true);
    await checkScreen(page, "composer-error-desktop");
    await composer.field("Amount").fill("1.23");
    await expect(composer.error.count()).resolves.toBe(0);
  });

  for (const size of SIZES) {
    it(`at ${size.name} size the overview, budgets, a split transaction with its details and the composer`, async () => {
      const { page, problems } = await open("overview", size.viewport);
      await page.getByRole("heading", { name: "January 2026" }).waitFor();
      const recent = page.getByRole("region", { name: "Recent expenses" }).getByRole("listitem");
      const heights = await recent.evaluateAll((items) =>
        items.map((item) => Math.round(item.getBoundingClientRect().height)),
      );
      for (const height of heights) expect(height).toBeLessThanOrEqual(48);
      await checkScreen(page, `overview-${size.name}`);

      await go(page, "budgets");
      await page.getByRole("heading", { name: "Category budgets" }).waitFor();
      await page.getByRole("button", { name: "View expenses" }).last().waitFor();
      await checkScreen(page, `budgets-${size.name}`);

      await go(page, "expenses");
      await page.getByRole("button", { name: /^Open Market,/ }).click();
      await page.getByRole("heading", { name: "Market" }).waitFor();
      await page.getByText("2026-01-05 · Groceries + Health").waitFor();
      await checkScreen(page, `transaction-split-${size.name}`);
      const sidebar = await DetailsSidebar.open(page);
      await sidebar.root.getByText("Groceries + Health").waitFor();
      await checkScreen(page, `transaction-details-${size.name}`);

      await page.getByRole("button", { name: "Close transaction details" }).click();
      const composer = await Composer.open(page);
      await composer.field("Amount").fill("12,50");
      await composer.root.getByRole("checkbox", { name: "Split across categories" }).check();
      await composer.root.getByText("Give every split an amount above zero.").waitFor();
      await checkScreen(page, `composer-split-${size.name}`);
      expect(problems.errors).toEqual([]);
    });
  }
});

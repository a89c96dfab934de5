// A person's own currencies, end to end: SEK and JPY added in Settings by keyboard, a krona
// expense and a yen income, a krona budget, both valued in euros, a krona CSV export, and
// everything found again after the vault is reopened.
import { readFile } from "node:fs/promises";
import { expect, it } from "vitest";
import { screenshot, watchProblems, type Page } from "./support/browser";
import { Composer, detailsOf, storedContent } from "./support/entry-page";
import { FinancePage } from "./support/finance-page";
import {
  PASSPHRASE,
  storedVaultContent,
  unlockWith,
  useShellPage,
  waitForWorkspace,
} from "./support/shell-page";
import { expectAccessible } from "./support/accessibility";

const shell = useShellPage();

/** The web view's own currency text with the currency's digits, as the screens write it. */
function money(page: Page, units: number, currency: string, digits: number): Promise<string> {
  return page.evaluate(
    ([u, c, d]) =>
      new Intl.NumberFormat(undefined, {
        style: "currency",
        currency: c,
        minimumFractionDigits: d,
        maximumFractionDigits: d,
      }).format(u),
    [units, currency, digits] as [number, string, number],
  );
}

const go = (page: Page, view: string) =>
  page.evaluate((v) => (window.location.hash = `#/notes?library=all&view=${v}`), view);

async function yourCurrencies(page: Page): Promise<string[]> {
  const items = page.getByRole("list", { name: "Your currencies" }).getByRole("listitem");
  return (await items.allInnerTexts()).map((t) => t.slice(0, 3));
}

it("adds SEK and JPY, keeps, budgets, values and exports money in them, and finds it all after reopening", async () => {
  const page = await shell.newPage();
  await shell.openProtected(page);
  const problems = watchProblems(page);

  // Settings → Currencies, by keyboard: a name finds the code, Enter adds the highlighted one.
  await page.getByRole("button", { name: "Settings" }).first().click();
  const add = page.getByRole("combobox", { name: "Add a currency" });
  await add.focus();
  await page.keyboard.type("swedish");
  await page.getByRole("option", { name: "SEK Swedish Krona" }).waitFor();
  await page.keyboard.press("Enter");
  await page.getByText("Added SEK (Swedish Krona).").waitFor();
  await page.keyboard.type("JPY");
  await page.keyboard.press("Enter");
  await page.getByText("Added JPY (Japanese Yen).").waitFor();
  expect(await yourCurrencies(page)).toEqual(["EUR", "USD", "GBP", "SEK", "JPY"]);
  await page.keyboard.type("kr");
  await page.getByRole("listbox", { name: "Currencies to add" }).waitFor();
  await screenshot(page, "settings-currencies-light");
  await expectAccessible(page, "settings");
  await page.keyboard.press("Escape");
  await page.getByRole("button", { name: "Back to Money" }).click();

  // A krona expense and a yen income through the composer.
  const fika = await Composer.open(page, "Add expense");
  await fika.field("Amount").fill("45,50");
  await fika.combo("Entry currency").selectOption("SEK");
  await fika.field("Description").fill("Fika");
  await fika.combo("Category").fill("Food");
  await fika.button("Add expense").click();
  await fika.root.waitFor({ state: "detached" });

  const refund = await Composer.open(page, "Add income");
  await refund.combo("Entry currency").selectOption("JPY");
  await refund.field("Amount").fill("1200.5");
  await refund.field("Description").fill("Refund");
  await refund.combo("Category").fill("Refunds");
  await refund.button("Add income").click();
  await expect
    .poll(() => refund.error.innerText())
    .toBe("Enter a positive amount with no decimal places. Your draft is still here.");
  await refund.field("Amount").fill("1200");
  await refund.button("Add income").click();
  await refund.root.waitFor({ state: "detached" });

  // A budget in kronor: the page's currency bar switched to SEK, the budget starts in it.
  await go(page, "budgets");
  await page.getByRole("combobox", { name: "Currency", exact: true }).selectOption("SEK");
  await page.getByRole("button", { name: "Set a budget" }).click();
  const budget = new Composer(page);
  await budget.root.waitFor();
  expect(await budget.combo("Entry currency").inputValue()).toBe("SEK");
  await budget.field("Amount").fill("500");
  await budget.combo("Category").fill("Food");
  await budget.button("Save budget").click();
  await budget.root.waitFor({ state: "detached" });
  const summary = page.locator(".mp-budget-summary");
  await expect.poll(() => summary.innerText()).toContain(`Planned ${await money(page, 500, "SEK", 2)}`);
  await expect.poll(() => summary.innerText()).toContain(`Spent ${await money(page, 45.5, "SEK", 2)}`);

  // Accounts in kronor and yen, valued in euros through manual rates, each exact to the cent.
  const finance = new FinancePage(page);
  await go(page, "accounts");
  const today = await page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  });
  await finance.addAccount("Bank", "SEK", "1000", today);
  await finance.addAccount("Wallet", "JPY", "5000", today);
  for (const [from, rate] of [
    ["SEK", "0.087"],
    ["JPY", "0.0062"],
  ] as const) {
    const editor = await finance.openEditor("+ Exchange rate");
    await finance.field("From currency", editor).selectOption(from);
    await finance.field("To currency", editor).selectOption("EUR");
    await finance.field(`1 ${from} equals this many EUR`, editor).fill(rate);
    await finance.button("Save", editor).click();
    await finance.editor.waitFor({ state: "detached" });
  }
  const values = page.getByRole("list", { name: "Account values" });
  await expect
    .poll(() => values.innerText())
    .toContain(`Bank: ${await money(page, 87, "EUR", 2)} \u00b7 rate 0.087 dated ${today}`);
  await expect
    .poll(() => values.innerText())
    .toContain(`Wallet: ${await money(page, 31, "EUR", 2)} \u00b7 rate 0.0062 dated ${today}`);
  await expect
    .poll(() => page.locator(".finance-total").innerText())
    .toBe(`Total ${await money(page, 118, "EUR", 2)}`);
  await screenshot(page, "currencies-valuation");
  await expectAccessible(page, "accounts");

  // The krona expenses as CSV, named after their currency.
  await go(page, "expenses");
  await page.getByRole("combobox", { name: "Currency", exact: true }).selectOption("SEK");
  await page.getByRole("button", { name: "Export CSV" }).click();
  const [file] = await Promise.all([
    page.waitForEvent("download"),
    page
      .getByRole("dialog", { name: "Export unencrypted CSV?" })
      .getByRole("button", { name: "Export CSV" })
      .click(),
  ]);
  expect(file.suggestedFilename()).toBe(`orlo-money-expenses-${today.slice(0, 7)}-SEK.csv`);
  const csv = await readFile((await file.path())!, "utf8");
  expect(csv).toMatch(/"45\.50","SEK"/);

  // Reopened: the list, its order and the amounts are as they were left.
  await page.reload();
  await unlockWith(page);
  await waitForWorkspace(page);
  const stored = await storedContent(page);
  const details = stored.recs.filter((r) => r.title === "Fika" || r.title === "Refund").map(detailsOf);
  expect(details.map((d) => [d.amount, d.currency]).sort()).toEqual([
    ["1200", "JPY"],
    ["45.50", "SEK"],
  ]);
  const prefs = ((await storedVaultContent(page, PASSPHRASE)) as { prefs: Record<string, unknown> }).prefs;
  expect(prefs["currencies"]).toEqual({ list: ["EUR", "USD", "GBP", "SEK", "JPY"], fallback: "EUR" });
  await page.getByRole("button", { name: "Settings" }).first().click();
  expect(await yourCurrencies(page)).toEqual(["EUR", "USD", "GBP", "SEK", "JPY"]);
  await page.getByRole("button", { name: "Switch colour theme" }).first().click();
  await page.getByRole("heading", { name: "Currencies" }).scrollIntoViewIfNeeded();
  await screenshot(page, "settings-currencies-dark");
  await expectAccessible(page, "settings dark");
  expect(problems.errors).toEqual([]);
});

it("shows amounts in the chosen region's format, in both themes", async () => {
  const page = await shell.newPage();
  await shell.openWorkspace(page);
  const problems = watchProblems(page);
  const entry = await Composer.open(page, "Add expense");
  await entry.field("Amount").fill("1234,56");
  await entry.field("Description").fill("Laptop");
  await entry.combo("Category").fill("Office");
  await entry.button("Add expense").click();
  await entry.root.waitFor({ state: "detached" });

  await page.getByRole("button", { name: "Settings" }).first().click();
  await page.getByRole("combobox", { name: "Regional format" }).selectOption({ label: "Deutsch" });
  await page.getByText("How numbers and amounts are written: 1.234.567,89\u00a0€.").waitFor();
  await page.getByRole("button", { name: "Back to Money" }).click();
  await go(page, "expenses");
  const row = page.getByRole("button", { name: /^Open Laptop/ });
  await expect.poll(() => row.innerText()).toContain("\u22121.234,56\u00a0€");
  // The month in the list's heading is written in the region's words too.
  const month = await page.evaluate(() =>
    new Intl.DateTimeFormat("de-DE", { month: "long", year: "numeric" }).format(new Date()),
  );
  await expect.poll(() => page.locator("body").innerText()).toContain(`${month} \u00b7 EUR`);
  for (const theme of ["light", "dark"]) {
    await screenshot(page, `region-de-${theme}`);
    await expectAccessible(page, `region ${theme}`);
    if (theme === "light") await page.getByRole("button", { name: "Switch colour theme" }).first().click();
  }
  expect(problems.errors).toEqual([]);
});

import AxeBuilder from "@axe-core/playwright";
import { describe, expect, it } from "vitest";
import { screenshot, watchProblems, type Page } from "./support/browser";
import { CsvReview, serveCsvHarness } from "./support/csv-review-page";
import { usePageSession } from "./support/page-session";

let harnessUrl = "";
const session = usePageSession(async (server) => {
  harnessUrl = await serveCsvHarness(server);
});

async function openPanel(options: { theme?: "light" | "dark"; width?: number; height?: number } = {}) {
  const context = await session.newContext({
    viewport: { width: options.width ?? 1100, height: options.height ?? 760 },
  });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(`${harnessUrl}?theme=${options.theme ?? "light"}`);
  await page
    .waitForFunction(() => "csvHarness" in window, undefined, { timeout: 10_000 })
    .catch((error: unknown) => {
      throw new Error(
        `The harness did not start: ${[...problems.errors, ...problems.console].join(" | ")} (${String(error)})`,
      );
    });
  const csv = new CsvReview(page);
  await csv.open();
  return { page, csv, problems };
}

async function checkAccessibility(page: Page) {
  const results = await new AxeBuilder({ page }).analyze();
  const serious = results.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)).toEqual([]);
}

const BANK_FILE = [
  "Kontoinhaber;Mara Novak",
  "Konto;DE44 5001 0517 5407 3249 31",
  "Zeitraum;01.02.2026 - 28.02.2026",
  "Buchungstag;Verwendungszweck;Betrag",
  "03.02.2026;Miete Februar;-850,00",
  "05.02.2026;REWE Markt;-43,17",
  "15.02.2026;Gehalt;2.450,00",
].join("\r\n");

describe("CSV review panel in Chromium", () => {
  it("imports a file with a duplicate of a stored transaction and of an earlier row", async () => {
    const { page, csv, problems } = await openPanel();
    await screenshot(page, "csv-review-empty");
    await checkAccessibility(page);
    await page.evaluate(() => window.csvHarness.create("Corner shop", "2026-02-20", "12.50", "Expense"));
    await csv.chooseFile(
      "february.csv",
      "Date,Description,Amount\n2026-02-20,Corner shop,-12.5\n2026-02-21,Bakery,-3.20\n2026-02-21,Bakery,-3.20\n2026-02-22,Refund,abc\n2026-02-23,Salary,1500",
    );
    await expect.poll(() => csv.panel.getByText("february.csv").count()).toBe(1);
    await screenshot(page, "csv-review-parsed");
    await csv.review();
    expect(await csv.rowBox("Corner shop").isChecked()).toBe(false);
    expect(await csv.rowBox("Bakery").first().isChecked()).toBe(true);
    expect(await csv.rowBox("Bakery").nth(1).isChecked()).toBe(false);
    expect(await csv.panel.getByText(/^2 selected · 2 possible duplicates · 1 invalid\./).count()).toBe(1);
    await screenshot(page, "csv-review-reviewed");
    await checkAccessibility(page);
    await page.setViewportSize({ width: 390, height: 760 });
    await screenshot(page, "csv-review-reviewed-phone");
    await page.setViewportSize({ width: 1100, height: 760 });

    await csv.button("Import 2 selected transactions").click();
    await expect
      .poll(() => page.getByRole("status").filter({ hasText: "Imported 2 transactions." }).count())
      .toBe(1);
    expect(await csv.transactions()).toEqual([
      "2026-02-20 Expense 12.50 EUR Corner shop",
      "2026-02-21 Expense 3.20 EUR Bakery",
      "2026-02-23 Income 1500 EUR Salary",
    ]);
    await page.evaluate(() => window.csvHarness.undo());
    expect(await csv.transactions()).toEqual(["2026-02-20 Expense 12.50 EUR Corner shop"]);
    expect(problems.errors).toEqual([]);
  });

  it("saves a mapping, then applies it to a second file with the same headers", async () => {
    const { page, csv } = await openPanel({ theme: "dark" });
    const header = "Wann;Was;Wieviel";
    await csv.chooseFile("january.csv", `${header}\n02.01.2026;Bus;-2,80`);
    await csv.select("Column separator").selectOption({ label: "Semicolon" });
    await csv.select("Date").selectOption({ label: "Wann" });
    await csv.select("Description").selectOption({ label: "Was" });
    await csv.select("Amount").selectOption({ label: "Wieviel" });
    await csv.select("Date format").selectOption({ label: "DD/MM/YYYY" });
    await csv.select("Decimal separator").selectOption({ label: "Comma (12,50)" });
    await csv.panel.getByText("Saved CSV mappings").click();
    await csv.panel.getByLabel("Save current mapping as").fill("Local bank");
    await csv.button("Save mapping").click();
    await csv.panel.getByText("Mapping saved encrypted. No CSV rows were saved by this action.").waitFor();
    await screenshot(page, "csv-review-mapping-saved-dark");
    await checkAccessibility(page);

    await csv.chooseFile("february.csv", `${header}\n03.02.2026;Tram;-1,90\n04.02.2026;Refund;4,00`);
    await csv.select("Column separator").selectOption({ label: "Semicolon" });
    await csv.select("Mapping").selectOption({ label: "Local bank" });
    await csv.button("Apply to matching headers").click();
    await csv.panel.getByText("Mapping applied. Review every transaction before importing.").waitFor();
    await csv.review();
    await csv.button("Import 2 selected transactions").scrollIntoViewIfNeeded();
    await screenshot(page, "csv-review-mapping-applied-dark");
    await csv.button("Import 2 selected transactions").click();
    await expect
      .poll(() => csv.transactions())
      .toEqual(["2026-02-03 Expense 1.90 EUR Tram", "2026-02-04 Income 4.00 EUR Refund"]);
  });

  it("refuses to leave while a CSV is loaded", async () => {
    const { page, csv } = await openPanel();
    expect(await page.evaluate(() => window.csvHarness.leave())).toBe("");
    await csv.chooseFile("x.csv", "Date,Amount\n2026-02-01,-1");
    await csv.panel.getByText("x.csv").waitFor();
    expect(await page.evaluate(() => window.csvHarness.leave())).toBe(
      "Finish or discard the CSV review before leaving or locking.",
    );
    await csv.button("Close import").click();
    const dialog = page.getByRole("dialog", { name: "Discard CSV review?" });
    await dialog.waitFor();
    await screenshot(page, "csv-review-discard-confirm");
    await checkAccessibility(page);
    await dialog.getByRole("button", { name: "Discard review" }).click();
    await page.getByRole("button", { name: "Import statement" }).waitFor();
    expect(await page.evaluate(() => window.csvHarness.leave())).toBe("");
  });

  it("imports a semicolon, comma-decimal, DD.MM.YYYY file with three preamble lines after using the detected settings", async () => {
    const { page, csv } = await openPanel();
    await csv.chooseFile("konto.csv", Buffer.from(BANK_FILE, "latin1"));
    await csv.panel.getByText(/^Detected /).waitFor();
    expect(await csv.errorLine.textContent()).toMatch(
      /^Error: .*\(line \d+\) Your CSV review is still here\.$/,
    );
    await screenshot(page, "csv-review-detected");
    await checkAccessibility(page);
    await csv.button("Use detected settings").click();
    await csv.review();
    await screenshot(page, "csv-review-detected-reviewed");
    await csv.button("Import 3 selected transactions").click();
    await expect
      .poll(() => csv.transactions())
      .toEqual([
        "2026-02-03 Expense 850.00 EUR Miete Februar",
        "2026-02-05 Expense 43.17 EUR REWE Markt",
        "2026-02-15 Income 2450.00 EUR Gehalt",
      ]);
  });

  it("keeps the choices of rows scrolled out of the long review's view", async () => {
    const { page, csv } = await openPanel();
    // A stored purchase gives the payee a last-used category, which later rows are offered.
    await csv.chooseFile(
      "first.csv",
      "Date,Description,Payee,Category,Amount\n2026-01-05,Bread,Bakery,Groceries,-3",
    );
    await csv.review();
    await csv.button("Import 1 selected transaction").click();
    await csv.open();
    const lines = ["Date,Description,Payee,Amount"];
    for (let i = 1; i <= 300; i++) lines.push(`2026-02-01,Row ${i},${i === 1 ? "Bakery" : "Shop"},-${i}`);
    await csv.chooseFile("long.csv", lines.join("\n"));
    await csv.review();

    await csv.rowBox("Row 2").uncheck();
    await csv.button("Use Groceries").click();
    await csv.panel.getByText(/^299 selected · /).waitFor();
    // Only the rows near the view are in the page.
    expect(await csv.panel.getByRole("checkbox").count()).toBeLessThan(60);
    await screenshot(page, "csv-review-long-list");
    await checkAccessibility(page);
    await page.setViewportSize({ width: 390, height: 760 });
    await csv.rowBox("Row 1").scrollIntoViewIfNeeded();
    await screenshot(page, "csv-review-long-list-phone");
    await page.setViewportSize({ width: 1100, height: 760 });

    const scroller = csv.panel.getByRole("list", { name: "Rows to import" }).locator("..");
    await scroller.evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await csv.rowBox("Row 300").waitFor();
    expect(await csv.rowBox("Row 1").count()).toBe(0);
    await scroller.evaluate((el) => el.scrollTo(0, 0));
    await csv.rowBox("Row 1").waitFor();
    expect(await csv.panel.getByRole("checkbox", { name: /^Row 1 · .*· Groceries · / }).isChecked()).toBe(
      true,
    );
    expect(await csv.rowBox("Row 2").isChecked()).toBe(false);
    expect(await csv.button("Use Groceries").count()).toBe(0);
    await csv.button("Import 299 selected transactions").waitFor();
  });

  it.each([
    { theme: "dark" as const, width: 1100, height: 760 },
    { theme: "light" as const, width: 390, height: 844 },
  ])("joins description columns by keyboard ($theme, $width px)", async ({ theme, width, height }) => {
    const { page, csv, problems } = await openPanel({ theme, width, height });
    await csv.chooseFile(
      "purposes.csv",
      "Date;Counterparty;Purpose 1;Purpose 2;Amount\n2026-02-03;Landlord;Rent;February;-850,00\n2026-02-04;Grocer;Food;;-12,00",
    );
    await csv.panel.getByText(/descriptions written over 2 columns/).waitFor();
    await csv.button("Use detected settings").focus();
    await page.keyboard.press("Enter");
    // Columns were joined by the detection: the choice shows open.
    const join = csv.button(/^Join more columns into the description/);
    await expect.poll(() => join.getAttribute("aria-expanded")).toBe("true");
    const counterparty = csv.panel.getByRole("checkbox", { name: "Counterparty column" });
    await counterparty.focus();
    await page.keyboard.press("Space");
    await expect.poll(() => counterparty.isChecked()).toBe(true);
    await screenshot(page, `csv-review-join-${theme}-${width}`);
    await checkAccessibility(page);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(width);
    await csv.button("Review 2 rows").focus();
    await page.keyboard.press("Enter");
    await csv.rowBox("Landlord · Rent · February").waitFor();
    await csv.rowBox("Grocer · Food").waitFor();
    expect(problems.errors).toEqual([]);
  });

  it("works by keyboard alone", async () => {
    const { page, csv } = await openPanel();
    await csv.chooseFile("k.csv", "Date,Description,Amount\n2026-02-01,Tea,-2");
    await csv.button("Review 1 row").focus();
    await page.keyboard.press("Enter");
    await csv.panel.getByRole("heading", { name: "Review before importing" }).waitFor();
    await csv.rowBox("Tea").focus();
    await page.keyboard.press("Space");
    expect(await csv.button("Import 0 selected transactions").isDisabled()).toBe(true);
    await page.keyboard.press("Space");
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe(
      "Import 1 selected transaction",
    );
    await page.keyboard.press("Enter");
    await expect.poll(() => csv.transactions()).toEqual(["2026-02-01 Expense 2 EUR Tea"]);
  });
});

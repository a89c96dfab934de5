import { readFileSync } from "node:fs";
import AxeBuilder from "@axe-core/playwright";
import { describe, expect, it } from "vitest";
import { screenshot, watchProblems } from "./support/browser";
import { CsvReview, serveCsvHarness } from "./support/csv-review-page";
import { usePageSession } from "./support/page-session";

let harnessUrl = "";
const session = usePageSession(async (server) => {
  harnessUrl = await serveCsvHarness(server);
});

function fixture(name: string): Buffer {
  return readFileSync(new URL(`../app/money/statements/fixtures/${name}`, import.meta.url));
}

async function openPanel(theme = "light", viewport = { width: 1100, height: 760 }) {
  const context = await session.newContext({ viewport });
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(`${harnessUrl}?theme=${theme}`);
  await page.waitForFunction(() => "csvHarness" in window, undefined, { timeout: 10_000 });
  const csv = new CsvReview(page);
  await csv.open();
  return { page, csv, problems };
}

// One file of each statement format, chosen, reviewed and imported with one click each.
const FILES: { file: string; detected: RegExp; imported: string[] }[] = [
  {
    file: "ofx2-card-xml.qfx",
    detected: /^Detected an OFX statement for account XXXXXXXXXXXX4321 in GBP with 3 transactions\./,
    imported: [
      "2024-02-03 Expense 18.99 GBP BOOKSHOP LONDON",
      "2024-02-10 Income 5 GBP BOOKSHOP LONDON",
      // <CURRENCY> names the currency the amount is in.
      "2024-02-12 Expense 30 EUR CAFE IN PARIS",
    ],
  },
  {
    file: "qif-ccard-eu.qif",
    detected: /^Detected a QIF file with 3 transactions\./,
    imported: [
      "2024-02-03 Expense 1234.56 EUR Möbelhaus",
      "2024-02-14 Expense 9.9 EUR Streaming",
      "2024-02-20 Income 50 EUR Gutschrift",
    ],
  },
  {
    file: "camt053-v02-batch.xml",
    detected:
      /^Detected a CAMT\.053 statement for account DE89370400440532013000 in EUR with 4 transactions\. 1 pending entry was skipped\./,
    imported: [
      "2024-03-04 Expense 54.2 EUR Stadtwerke Musterstadt",
      "2024-03-10 Expense 120 EUR Anna Beispiel",
      "2024-03-10 Expense 180 EUR Verein e.V.",
      "2024-03-28 Income 2100 EUR Arbeitgeber GmbH",
    ],
  },
  {
    file: "mt940-de-subfields.sta",
    detected: /^Detected an MT940 statement for account 37040044\/0532013000 in EUR with 4 transactions\./,
    imported: [
      "2023-12-31 Expense 9.99 EUR Kontofuehrung",
      "2024-01-02 Expense 45.3 EUR Fitness Studio GmbH",
      "2024-01-05 Income 1500 EUR Firma AG",
      "2024-02-01 Income 45.3 EUR Fitness Studio GmbH",
    ],
  },
];

describe("statement files in Chromium", () => {
  it.each(FILES)("imports $file through the CSV review", async ({ file, detected, imported }) => {
    const { page, csv, problems } = await openPanel();
    await csv.chooseFile(file, fixture(file));
    await csv.panel.getByText(detected).waitFor();
    await csv.review();
    const name = file.replace(/\.\w+$/, "");
    await screenshot(page, `statement-${name}-reviewed`);
    const importButton = csv.button(/^Import \d+ selected transactions?$/);
    await importButton.click();
    await expect.poll(async () => (await csv.transactions()).sort()).toEqual(imported);
    expect(problems.errors).toEqual([]);
  });

  it("asks which account of a file to import, and refuses a broken file naming the element", async () => {
    const { page, csv } = await openPanel();
    await csv.chooseFile("two.ofx", fixture("ofx1-two-accounts.ofx"));
    const account = csv.select("Account in this file");
    await account.waitFor();
    await account.selectOption({ label: "FR7630004000039876543210187 (EUR): 1 transaction" });
    await csv.button("Review 1 row").click();
    await csv.panel.getByRole("heading", { name: "Review before importing" }).waitFor();
    await screenshot(page, "statement-two-accounts");
    const results = await new AxeBuilder({ page }).analyze();
    const serious = results.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    expect(serious.map((v) => v.id)).toEqual([]);

    await csv.chooseFile("broken.ofx", Buffer.from("OFXHEADER:100\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n"));
    await csv.panel
      .getByText("Error: The file ends before </STMTTRNRS> (opened on line 5) Your CSV review is still here.")
      .waitFor();
    expect(await csv.panel.getByRole("heading", { name: "Review before importing" }).count()).toBe(1);
  });

  it("maps a file's account to a new account by keyboard at phone size, and remembers it", async () => {
    const { page, csv, problems } = await openPanel("dark", { width: 390, height: 844 });
    await csv.chooseFile("two.ofx", fixture("ofx1-two-accounts.ofx"));
    const inFile = csv.select("Account in this file");
    await inFile.waitFor();
    await inFile.focus();
    await page.keyboard.press("ArrowDown");
    await expect.poll(() => inFile.inputValue()).toBe("1");
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("id"))).toBe(
      await csv.select("Import into account").getAttribute("id"),
    );
    // No account, then the only other choice: a new one.
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Tab");
    const name = csv.select("New account name");
    await expect.poll(() => page.evaluate(() => document.activeElement?.tagName)).toBe("INPUT");
    expect(await name.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type("Savings book");
    await screenshot(page, "statement-account-phone-dark");
    const results = await new AxeBuilder({ page }).analyze();
    const serious = results.violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    expect(serious.map((v) => v.id)).toEqual([]);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    expect(width).toBeLessThanOrEqual(390);

    await csv.button("Review 1 row").focus();
    await page.keyboard.press("Enter");
    await csv.panel.getByRole("heading", { name: "Review before importing" }).waitFor();
    await csv.button("Import 1 selected transaction").focus();
    await page.keyboard.press("Enter");
    await expect
      .poll(() => page.evaluate(() => window.csvHarness.accounts()))
      .toEqual({
        rows: ["Savings book: INTERETS"],
        remembered: { FR7630004000039876543210187: "Savings book" },
      });
    expect(problems.errors).toEqual([]);
  });
});

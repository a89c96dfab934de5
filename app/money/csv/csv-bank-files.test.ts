import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { amountToCents } from "../amounts";
import { buildBankReview } from "./csv-bank-rows";
import { detectCsvFormat } from "./csv-detect";
import { decodeCsvBytes, detectEncoding } from "./csv-encoding";
import { readBankTable } from "./csv-table";

function importWithDetectedSettings(file: string) {
  const bytes = new Uint8Array(readFileSync(new URL(`./csv-fixtures/${file}`, import.meta.url)));
  const encoding = detectEncoding(bytes);
  const text = decodeCsvBytes(bytes, encoding);
  const detected = detectCsvFormat(text, encoding);
  const table = readBankTable(text, detected.settings.separator, detected.options.layout);
  let n = 0;
  const rows = buildBankReview({
    rows: table.rows,
    lines: table.lines,
    ...(table.problems ? { problems: table.problems } : {}),
    map: detected.map,
    settings: detected.settings,
    options: detected.options,
    ledger: [],
    finance: [],
    newId: () => `id-${++n}`,
  });
  return { detected, rows };
}

/** Each transaction as "date signed-cents". */
function outcome(rows: ReturnType<typeof importWithDetectedSettings>["rows"]): string[] {
  return rows.map((row) => {
    if (!row.entry) return `line ${row.line}: ${row.error}`;
    const d = row.entry.details;
    const cents = amountToCents(d.amount);
    return `${d.date} ${d.entryType === "Expense" ? -cents : cents}`;
  });
}

// Statements as banks in several countries write them; each should import as it
// stands after "Use detected settings".
const IMPORTS: [string, string[]][] = [
  ["de-savings-1252.csv", ["2024-01-02 -85000", "2024-01-05 -4317", "2024-01-15 245000", "2024-01-22 -680"]],
  ["fr-debit-credit.csv", ["2024-01-03 -7240", "2024-01-08 -120415", "2024-01-25 231000", "2024-01-31 0"]],
  ["nl-af-bij.csv", ["2024-01-03 -2345", "2024-01-10 280000", "2024-01-18 -104560"]],
  ["us-trailing-comma.csv", ["2024-01-03 -575", "2024-01-15 250000", "2024-01-28 -6410"]],
  ["uk-paid-out-in.csv", ["2024-01-04 -5420", "2024-01-19 210000", "2024-01-31 -113800"]],
  ["si-breme-dobro-latin2.csv", ["2024-01-02 -1890", "2024-01-10 164000", "2024-01-20 -4735"]],
  ["es-thousands.csv", ["2024-01-04 -108435", "2024-01-12 300000", "2024-01-30 -5812"]],
  ["app-timestamps.csv", ["2024-01-07 -840", "2024-01-09 20000", "2024-01-22 -1725"]],
  ["no-header.csv", ["2024-01-02 -350", "2024-01-09 1200", "2024-01-16 -2199"]],
  ["month-names.csv", ["2024-01-15 -2000", "2024-01-17 150000"]],
  // Pipes between the fields, and a bare quote inside a description.
  ["pipe-separated.csv", ["2024-04-02 -2345", "2024-04-05 450000", "2024-04-09 -1200"]],
  // A pending payment, a total and a closing balance are listed as skipped; the balance is never the amount.
  [
    "us-pending-and-totals.csv",
    [
      "2024-03-13 -5420",
      "line 3: Skipped: a pending payment the bank has not booked yet",
      "2024-03-15 210000",
      "line 5: Skipped: a total or balance line, not a transaction",
      "line 6: Skipped: a total or balance line, not a transaction",
    ],
  ],
  // A card statement: charges are positive, the payment negative.
  [
    "us-card-positive-charges.csv",
    ["2024-01-03 -450", "2024-01-05 -8999", "2024-01-10 20000", "2024-01-14 -4210"],
  ],
  // An unquoted separator in one purpose: that row alone is invalid, the header stays where it is.
  [
    "de-malformed-row.csv",
    [
      "2024-03-01 -420",
      "line 6: This row has 7 fields where the header has 6",
      "2024-03-11 231055",
      "2024-03-15 -1299",
    ],
  ],
];

// Files detection cannot make importable, and what it says about them.
const REFUSED: [string, string][] = [
  ["ch-francs.csv", "Amounts are in CHF. Only EUR, USD and GBP can be imported."],
];

describe("bank statements after detection alone", () => {
  it.each(IMPORTS)("%s imports every transaction with its date, amount and direction", (file, expected) => {
    const { rows, detected } = importWithDetectedSettings(file);
    expect(detected.problems).toEqual([]);
    expect(outcome(rows)).toEqual(expected);
  });

  it.each(REFUSED)("%s says what stops it", (file, problem) => {
    const { detected } = importWithDetectedSettings(file);
    expect(detected.problems).toContain(problem);
    expect(detected.summary).toContain(problem);
  });

  it("at least four in five of the files import right", () => {
    const total = IMPORTS.length + REFUSED.length;
    expect(IMPORTS.length / total).toBeGreaterThanOrEqual(0.8);
  });

  it("names what it found in one line", () => {
    expect(importWithDetectedSettings("de-savings-1252.csv").detected.summary).toBe(
      "Detected Windows-1252 (Western European) text with semicolon-separated columns, its header on line 5, dates as DD/MM/YYYY with short years, names or times, a decimal comma, amounts written with thousands separators, signs or codes and the currency EUR. It matched the columns Date, Description, Amount, Currency and Payee.",
    );
  });

  it("keeps the account details above the header out of the rows and reports file lines", () => {
    const { rows } = importWithDetectedSettings("de-savings-1252.csv");
    expect(rows.map((r) => r.line)).toEqual([6, 7, 8, 9]);
    expect(rows[1]?.entry?.details.payee).toBe("REWE Markt GmbH");
  });

  it("leaves a zero amount unselected", () => {
    const { rows } = importWithDetectedSettings("fr-debit-credit.csv");
    expect(rows.map((r) => r.selected)).toEqual([true, true, true, false]);
  });
});

import { describe, expect, it } from "vitest";
import { amountToCents } from "../amounts";
import type { CurrencyPrefs } from "../currencies";
import { buildBankReview } from "./csv-bank-rows";
import { detectCsvFormat } from "./csv-detect";
import { readBankTable } from "./csv-table";

const PREFS: CurrencyPrefs = { list: ["EUR", "USD", "GBP", "JPY", "KWD", "BHD"], fallback: "EUR" };

/** Detects, applies the detected settings and reads each row as "signed minor units currency". */
function imported(text: string, fallback?: string) {
  const detected = detectCsvFormat(text, "utf-8", PREFS, fallback);
  const table = readBankTable(text, detected.settings.separator, detected.options.layout);
  let n = 0;
  const rows = buildBankReview({
    rows: table.rows,
    lines: table.lines,
    map: detected.map,
    settings: detected.settings,
    options: detected.options,
    ledger: [],
    finance: [],
    newId: () => `id-${++n}`,
    currencies: PREFS.list,
  });
  const amounts = rows.map((row) => {
    if (!row.entry) return `line ${row.line}: ${row.error}`;
    const d = row.entry.details;
    const units = amountToCents(d.amount, d.currency);
    return `${d.entryType === "Expense" ? -units : units} ${d.currency}`;
  });
  return { detected, amounts };
}

describe("the decimal separator follows the currency's minor digits", () => {
  // Each sample is ambiguous under two-decimal rules alone: "12.345" reads as twelve
  // thousand euros, but twelve dinars and 345 fils.
  it.each<[string, string, string | undefined, "." | ",", string[]]>([
    [
      "dinars named in a currency column",
      "Date,Description,Amount,Currency\n2024-01-02,Rent,-12.345,KWD\n2024-01-03,Pay,250.5,KWD",
      undefined,
      ".",
      ["-12345 KWD", "250500 KWD"],
    ],
    [
      "dinars with a comma decimal",
      "Datum;Text;Betrag;Währung\n02.01.2024;Miete;-12,345;BHD\n03.01.2024;Lohn;1.250,500;BHD",
      undefined,
      ",",
      ["-12345 BHD", "1250500 BHD"],
    ],
    [
      "dinars named in the cells",
      "Date,Description,Amount\n2024-01-02,Rent,KWD -12.345\n2024-01-03,Pay,KWD 7.250",
      undefined,
      ".",
      ["-12345 KWD", "7250 KWD"],
    ],
    [
      "yen named in the amount header",
      "Date,Description,Amount (JPY)\n2024-01-02,Rent,-1.200\n2024-01-03,Pay,350",
      "KWD",
      ",",
      ["-1200 JPY", "350 JPY"],
    ],
    [
      "dinars only from the chosen account",
      "Date,Description,Amount\n2024-01-02,Rent,-12.345\n2024-01-03,Pay,7.250",
      "KWD",
      ".",
      ["-12345 KWD", "7250 KWD"],
    ],
    [
      "yen grouped with points",
      "Datum;Text;Betrag;Währung\n02.01.2024;Miete;-1.200;JPY\n03.01.2024;Lohn;250.000;JPY",
      undefined,
      ",",
      ["-1200 JPY", "250000 JPY"],
    ],
    [
      "yen grouped with commas, from the chosen account",
      'Date,Description,Amount\n2024-01-02,Rent,"-1,200"\n2024-01-03,Pay,"250,000"',
      "JPY",
      ".",
      ["-1200 JPY", "250000 JPY"],
    ],
    [
      "euros keep the two-digit reading",
      "Date,Description,Amount\n2024-01-02,Rent,-12.345\n2024-01-03,Pay,7.250",
      undefined,
      ",",
      ["-1234500 EUR", "725000 EUR"],
    ],
    [
      "euros with cents",
      "Date,Description,Amount,Currency\n2024-01-02,Rent,-12.34,EUR\n2024-01-03,Pay,7.5,EUR",
      undefined,
      ".",
      ["-1234 EUR", "750 EUR"],
    ],
  ])("%s", (_name, text, fallback, decimal, amounts) => {
    const found = imported(text, fallback);
    expect(found.detected.settings.decimal).toBe(decimal);
    expect(found.amounts).toEqual(amounts);
  });

  it("a currency the file names wins over the chosen account's", () => {
    const text = "Date,Description,Amount,Currency\n2024-01-02,Rent,-12.345,KWD\n2024-01-03,Pay,7.250,KWD";
    expect(imported(text, "JPY").amounts).toEqual(["-12345 KWD", "7250 KWD"]);
  });
});

describe("a file without a currency", () => {
  const text = "Date,Description,Amount\n2024-01-02,Rent,-12.50\n2024-01-03,Pay,7.25";

  it.each<[string, string | undefined, string]>([
    ["takes the chosen account's currency", "USD", "USD"],
    ["takes the default without one", undefined, "EUR"],
    ["takes the default when the chosen one is not kept", "SEK", "EUR"],
  ])("%s", (_name, fallback, currency) => {
    const found = detectCsvFormat(text, "utf-8", PREFS, fallback);
    expect(found.settings.currency).toBe(currency);
    expect(found.currencySeen).toBe(false);
    expect(found.summary).not.toMatch(/currency/);
  });

  it("names the currency in the detection line only when the file shows it", () => {
    const found = detectCsvFormat(`${text.replace("Amount", "Amount (USD)")}`, "utf-8", PREFS, "EUR");
    expect(found.currencySeen).toBe(true);
    expect(found.settings.currency).toBe("USD");
    expect(found.summary).toContain("the currency USD");
  });
});

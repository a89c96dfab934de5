import { describe, expect, it } from "vitest";
import { entryTypeWord, headerCurrency, parseBankAmount, parseBankDate } from "./csv-bank-values";
import type { CsvDateFormat, CsvDecimal } from "./csv-columns";
import { decodeCsvBytes, detectEncoding } from "./csv-encoding";

describe("parseBankDate", () => {
  it.each<[string, CsvDateFormat, string]>([
    ["02.01.24", "DMY", "2024-01-02"],
    ["1/15/24", "MDY", "2024-01-15"],
    ["31.12.99", "DMY", "1999-12-31"],
    ["05.03.2024 14:22", "DMY", "2024-03-05"],
    ["05/03/2024 2:05 PM", "MDY", "2024-05-03"],
    ["2024-01-06 09:12:44", "ISO", "2024-01-06"],
    ["2024-01-06T09:12:44.120Z", "ISO", "2024-01-06"],
    ["2024.01.06.", "ISO", "2024-01-06"],
    ["20240106", "ISO", "2024-01-06"],
    [" 3.4.2024 ", "DMY", "2024-04-03"],
    // A named month reads the same whatever the order chosen.
    ["15 Jan 2024", "DMY", "2024-01-15"],
    ["15-JAN-24", "MDY", "2024-01-15"],
    ["Jan 15, 2024", "ISO", "2024-01-15"],
    ["3. März 2024", "DMY", "2024-03-03"],
    ["3 mrt 2024", "DMY", "2024-03-03"],
    ["12 déc. 2023 10:00", "DMY", "2023-12-12"],
    ["1 juil. 2024", "DMY", "2024-07-01"],
    ["7 settembre 2024", "DMY", "2024-09-07"],
  ])("%s as %s is %s", (text, format, day) => {
    expect(parseBankDate(text, format)).toBe(day);
  });

  it.each<[string, CsvDateFormat, string]>([
    ["31.02.24", "DMY", "Invalid date"],
    ["13/13/2024", "MDY", "Invalid date"],
    ["2024-01-06 lunch", "ISO", "Date does not match the selected format"],
    ["1 jui 2024", "DMY", "Date does not match the selected format"],
    ["30 Feb 2024", "DMY", "Invalid date"],
    ["02.01.2024", "ISO", "Date does not match the selected format"],
    ["2024011", "ISO", "Date does not match the selected format"],
  ])("%s as %s fails with %s", (text, format, message) => {
    expect(() => parseBankDate(text, format)).toThrow(message);
  });
});

describe("parseBankAmount", () => {
  it.each<[string, CsvDecimal, string, boolean, string | null]>([
    ["1.234,50", ",", "1234.50", false, null],
    ["-1 204,15", ",", "1204.15", true, null],
    ["1\u00a0204,15 €", ",", "1204.15", false, "EUR"],
    ["12,50-", ",", "12.50", true, null],
    ["£1,138.00", ".", "1138.00", false, "GBP"],
    ["(54.20)", ".", "54.20", true, null],
    ["-$5.75", ".", "5.75", true, "USD"],
    ["USD 12.00", ".", "12.00", false, "USD"],
    ["-45.30 CHF", ".", "45.30", true, "CHF"],
    ["5'200.00", ".", "5200.00", false, null],
    ["−7,5 zł", ",", "7.5", true, "PLN"],
    ["+3", ".", "3", false, null],
  ])("%s with decimal %s", (text, decimal, amount, negative, currency) => {
    expect(parseBankAmount(text, decimal)).toEqual({ amount, negative, currency });
  });

  it.each<[string, CsvDecimal]>([
    ["1.234,50", "."], // groups of the wrong kind for the chosen decimal
    ["12.34", ","],
    ["1,23,4", "."],
    ["12.505", "."],
    ["1.234.567.890,00", ","], // ten digits
    ["€12 $", "."],
    ["abc", "."],
  ])("%s with decimal %s is refused", (text, decimal) => {
    expect(() => parseBankAmount(text, decimal)).toThrow(
      "Use an amount of at most nine digits before the decimal separator and at most two decimals",
    );
  });

  describe("decimals of the currency", () => {
    it.each<[string, CsvDecimal, string | undefined, string, string | null]>([
      ["1,200", ".", "JPY", "1200", null], // a yen amount's comma is a thousands group
      ["¥1.200", ",", undefined, "1200", "JPY"], // the cell's sign decides
      ["12,345,678,901", ".", "JPY", "12345678901", null], // eleven whole digits fit without decimals
      ["1,234.567", ".", "KWD", "1234.567", null],
      ["1.234,567", ",", "BHD", "1234.567", null],
      ["KWD 12.5", ".", "EUR", "12.5", "KWD"], // the cell's code wins over the default
      ["1,234.56", ".", "SEK", "1234.56", null],
    ])("%s with decimal %s in %s", (text, decimal, currency, amount, named) => {
      expect(parseBankAmount(text, decimal, currency)).toEqual({ amount, negative: false, currency: named });
    });

    it.each<[string, CsvDecimal, string | undefined, string]>([
      ["1,200.50", ".", "JPY", "Use an amount of at most 11 digits without decimals"],
      ["¥12.5", ".", "EUR", "Use an amount of at most 11 digits without decimals"],
      [
        "1,234.5678",
        ".",
        "KWD",
        "Use an amount of at most 8 digits before the decimal separator and at most 3 decimals",
      ],
      [
        "123,456,789.000",
        ".",
        "KWD",
        "Use an amount of at most 8 digits before the decimal separator and at most 3 decimals",
      ],
      [
        "1,234.567",
        ".",
        "EUR",
        "Use an amount of at most nine digits before the decimal separator and at most two decimals",
      ],
    ])("%s with decimal %s in %s is refused", (text, decimal, currency, message) => {
      expect(() => parseBankAmount(text, decimal, currency)).toThrow(message);
    });
  });
});

describe("debit and credit words and header currencies", () => {
  it.each([
    ["Af", "Expense"],
    ["DEBIT", "Expense"],
    ["bij", "Income"],
    [" Haben ", "Income"],
    ["+", "Income"],
    ["\u2212", "Expense"],
    ["Příchozí", "Income"],
    ["Uttag", "Expense"],
    ["CARD_PAYMENT", null],
  ])("%s reads as %s", (word, type) => {
    expect(entryTypeWord(word)).toBe(type);
  });

  it.each([
    ["Amount (EUR)", "EUR"],
    ["Betrag in CHF", "CHF"],
    ["Amount €", "EUR"],
    ["BIC", null],
    ["Amount", null],
  ])("%s names %s", (header, code) => {
    expect(headerCurrency(header)).toBe(code);
  });
});

describe("encodings", () => {
  const bytes = (...list: number[]) => new Uint8Array(list);
  it.each<[string, Uint8Array, string, string]>([
    ["valid UTF-8", new TextEncoder().encode("Müller;12,50 €"), "utf-8", "Müller;12,50 €"],
    // "Müller;12,50 €" in Windows-1252: the euro sign is 0x80.
    [
      "Windows-1252",
      bytes(0x4d, 0xfc, 0x6c, 0x6c, 0x65, 0x72, 0x3b, 0x31, 0x32, 0x20, 0x80),
      "windows-1252",
      "Müller;12 €",
    ],
    // "Šiška" in ISO-8859-2: Š 0xA9, š 0xB9.
    ["ISO-8859-2", bytes(0xa9, 0x69, 0xb9, 0x6b, 0x61), "iso-8859-2", "Šiška"],
    ["accented Latin-1 only", bytes(0x43, 0x61, 0x66, 0xe9), "windows-1252", "Café"],
  ])("%s", (_name, input, encoding, text) => {
    const found = detectEncoding(input);
    expect(found).toBe(encoding);
    expect(decodeCsvBytes(input, found)).toBe(text);
  });
});

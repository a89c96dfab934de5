import { describe, expect, it } from "vitest";
import { bankRowToEntry, canReviewWith, DEFAULT_BANK_OPTIONS, type CsvBankOptions } from "./csv-bank-rows";
import {
  DEFAULT_CSV_SETTINGS,
  emptyColumnMap,
  guessColumnMap,
  type CsvColumnMap,
  type CsvImportSettings,
} from "./csv-columns";
import { csvRowToEntry } from "./csv-import";

const rowOptions = { newId: () => "fixed", folder: null };
const settings = (patch: Partial<CsvImportSettings> = {}) => ({ ...DEFAULT_CSV_SETTINGS, ...patch });
const options = (patch: Partial<CsvBankOptions> = {}) => ({ ...DEFAULT_BANK_OPTIONS, ...patch });

/** Converts one row and answers "date type amount currency", or the failure's message. */
function convert(
  header: string[],
  cells: string[],
  s: CsvImportSettings,
  o: CsvBankOptions,
  map = guessColumnMap(header),
) {
  try {
    const { details } = bankRowToEntry(cells, header, map, s, o, rowOptions);
    return `${details.date} ${details.entryType} ${details.amount} ${details.currency}`;
  } catch (error) {
    return (error as Error).message;
  }
}

describe("bankRowToEntry", () => {
  it("matches csvRowToEntry with no option turned on", () => {
    const header = ["Date", "Description", "Amount", "Type", "Currency"];
    const cases = [
      ["2024-01-02", "Shop", "-12.00", "", ""],
      ["3/4/2024", "Shop", "5", "", "USD"],
      ["2024-01-02", "Shop", "-5", "INCOME", ""],
      ["2024-01-02", "Shop", "1.234,50", "", ""],
      ["2024-01-02", "Shop", "5", "", "eur"],
    ];
    for (const cells of cases) {
      let expected: string;
      try {
        const { details } = csvRowToEntry(cells, guessColumnMap(header), settings(), rowOptions);
        expected = `${details.date} ${details.entryType} ${details.amount} ${details.currency}`;
      } catch (error) {
        expected = (error as Error).message;
      }
      expect(convert(header, cells, settings(), options())).toBe(expected);
    }
  });

  const dc = { debitCredit: true, debit: 1, credit: 2 };
  it.each<[string, string[], Partial<CsvBankOptions>, Partial<CsvImportSettings>, string]>([
    ["debit", ["2024-01-02", "12,50", ""], dc, { decimal: "," }, "2024-01-02 Expense 12.50 EUR"],
    ["signed debit", ["2024-01-02", "-12,50", ""], dc, { decimal: "," }, "2024-01-02 Expense 12.50 EUR"],
    ["credit", ["2024-01-02", "", "3,00"], dc, { decimal: "," }, "2024-01-02 Income 3.00 EUR"],
    [
      "negative credit is a charge",
      ["2024-01-02", "", "-3,00"],
      dc,
      { decimal: "," },
      "2024-01-02 Expense 3.00 EUR",
    ],
    [
      "zero debit beside a credit",
      ["2024-01-02", "0,00", "3,00"],
      dc,
      { decimal: "," },
      "2024-01-02 Income 3.00 EUR",
    ],
    [
      "both filled",
      ["2024-01-02", "1,00", "3,00"],
      dc,
      { decimal: "," },
      "Fill only one of the debit and credit columns",
    ],
    [
      "neither filled",
      ["2024-01-02", "", " "],
      dc,
      { decimal: "," },
      "Add an amount in the debit or the credit column",
    ],
    [
      "bank amounts in a debit column",
      ["2024-01-02", "£1,138.00", ""],
      { ...dc, bankAmounts: true },
      {},
      "2024-01-02 Expense 1138.00 GBP",
    ],
    [
      "strict amounts in a debit column",
      ["2024-01-02", "1.138,00", ""],
      { ...dc },
      { decimal: "," },
      "Use an amount without thousands separators and at most two decimals",
    ],
    [
      "two-digit year",
      ["02.01.24", "-1,00", ""],
      { bankDates: true },
      { decimal: ",", dateFormat: "DMY" },
      "2024-01-02 Expense 1.00 EUR",
    ],
    [
      "two-digit year without the option",
      ["02.01.24", "-1,00", ""],
      {},
      { decimal: ",", dateFormat: "DMY" },
      "Date does not match the selected format",
    ],
  ])("%s", (_name, cells, o, s, expected) => {
    const header = ["Date", "Debit", "Credit"];
    const map = { ...emptyColumnMap(), date: 0, amount: o.debitCredit ? -1 : 1 };
    expect(convert(header, cells, settings(s), options(o), map)).toBe(expected);
  });

  it.each<[string, string[], string[], Partial<CsvBankOptions>, Partial<CsvImportSettings>, string]>([
    [
      "a franc sign",
      ["Date", "Amount"],
      ["2024-01-02", "-5.00 CHF"],
      { bankAmounts: true },
      {},
      "Amount is in CHF. Only EUR, USD and GBP can be imported.",
    ],
    [
      "a currency column",
      ["Date", "Amount", "Currency"],
      ["2024-01-02", "-5.00", "PLN"],
      {},
      {},
      "Amount is in PLN. Only EUR, USD and GBP can be imported.",
    ],
    [
      "a header",
      ["Date", "Amount (CHF)"],
      ["2024-01-02", "-5.00"],
      {},
      {},
      "Amount is in CHF. Only EUR, USD and GBP can be imported.",
    ],
    [
      "a header in another ledger currency",
      ["Date", "Amount (USD)"],
      ["2024-01-02", "-5.00"],
      {},
      {},
      "The amount column is in USD. Choose USD as the default currency.",
    ],
    [
      "a header in the default currency",
      ["Date", "Amount (USD)"],
      ["2024-01-02", "-5.00"],
      {},
      { currency: "USD" },
      "2024-01-02 Expense 5.00 USD",
    ],
    [
      "a pound sign",
      ["Date", "Amount"],
      ["2024-01-02", "£5.00"],
      { bankAmounts: true },
      {},
      "2024-01-02 Income 5.00 GBP",
    ],
    [
      "a lower-case code",
      ["Date", "Amount", "Currency"],
      ["2024-01-02", "5", "usd"],
      { bankAmounts: true },
      {},
      "2024-01-02 Income 5 USD",
    ],
  ])("flags or takes the currency named by %s", (_name, header, cells, o, s, expected) => {
    const map = { ...emptyColumnMap(), date: 0, amount: 1, currency: header.length > 2 ? 2 : -1 };
    expect(convert(header, cells, settings(s), options(o), map)).toBe(expected);
  });

  it("reads debit/credit words in the entry type column with bank amounts", () => {
    const header = ["Date", "Type", "Amount"];
    expect(
      convert(
        header,
        ["2024-01-02", "Af", "23,45"],
        settings({ decimal: "," }),
        options({ bankAmounts: true }),
      ),
    ).toBe("2024-01-02 Expense 23.45 EUR");
    expect(convert(header, ["2024-01-02", "Af", "23,45"], settings({ decimal: "," }), options())).toBe(
      "Entry type must be Expense or Income",
    );
  });

  describe("descriptions over 200 characters", () => {
    const header = ["Date", "Amount", "Description", "Memo"];
    const long = "SEPA transfer ".repeat(20).trim();
    const map = guessColumnMap(header);
    it("say why the row fails", () => {
      expect(() =>
        bankRowToEntry(["2024-01-02", "-1", long, ""], header, map, settings(), options(), rowOptions),
      ).toThrow("Invalid imported transaction: the description is longer than 200 characters");
    });
    it("are cut with the full text kept above the memo when asked", () => {
      const entry = bankRowToEntry(
        ["2024-01-02", "-1", long, "ref 7"],
        header,
        map,
        settings(),
        options({ shortenDescriptions: true }),
        rowOptions,
      );
      expect(entry.title).toHaveLength(200);
      expect(entry.title.endsWith("…")).toBe(true);
      expect(entry.body).toBe(`${long}\n\nref 7`);
      const noMemo = bankRowToEntry(
        ["2024-01-02", "-1", long],
        ["Date", "Amount", "Description"],
        guessColumnMap(["Date", "Amount", "Description"]),
        settings(),
        options({ shortenDescriptions: true }),
        rowOptions,
      );
      expect(noMemo.body).toBe(long);
    });
  });

  describe("amounts in currencies of 0 and 3 decimals", () => {
    const header = ["Date", "Debit", "Credit", "Amount", "Currency"];
    const map = { ...guessColumnMap(header), amount: 3, currency: 4 };
    const held = { ...rowOptions, currencies: ["EUR", "JPY", "KWD"] };
    const row = (cells: string[], o: Partial<CsvBankOptions>, s: Partial<CsvImportSettings> = {}) => {
      try {
        const { details } = bankRowToEntry(cells, header, map, settings(s), options(o), held);
        return `${details.entryType} ${details.amount} ${details.currency}`;
      } catch (error) {
        return (error as Error).message;
      }
    };
    const dcCols = { debitCredit: true, debit: 1, credit: 2 };
    it.each<[string, string[], Partial<CsvBankOptions>, Partial<CsvImportSettings>, string]>([
      ["yen debit", ["2024-01-02", "1200", "", "", "JPY"], dcCols, {}, "Expense 1200 JPY"],
      ["dinar credit", ["2024-01-02", "", "12.345", "", "KWD"], dcCols, {}, "Income 12.345 KWD"],
      [
        "grouped yen debit",
        ["2024-01-02", "1,200", "", "", "JPY"],
        { ...dcCols, bankAmounts: true },
        {},
        "Expense 1200 JPY",
      ],
      [
        "dinar default currency with groups",
        ["2024-01-02", "", "", "-1,234.567", ""],
        { bankAmounts: true },
        { currency: "KWD" },
        "Expense 1234.567 KWD",
      ],
      [
        "card signs in yen",
        ["2024-01-02", "", "", "5000", "JPY"],
        { positiveExpenses: true },
        {},
        "Expense 5000 JPY",
      ],
      [
        "yen with decimals",
        ["2024-01-02", "12.50", "", "", "JPY"],
        dcCols,
        {},
        "Use an amount without thousands separators and without decimals",
      ],
      [
        "euro keeps two decimals",
        ["2024-01-02", "", "", "1,234.567", "EUR"],
        { bankAmounts: true },
        {},
        "Use an amount of at most nine digits before the decimal separator and at most two decimals",
      ],
    ])("%s", (_name, cells, o, s, expected) => {
      expect(row(cells, o, s)).toBe(expected);
    });
  });

  describe("a description over several columns", () => {
    const header = ["Date", "Amount", "Counterparty", "Purpose 1", "Purpose 2", "Reference"];
    const title = (cells: string[], map: Partial<CsvColumnMap>, more: number[], o = options()) =>
      bankRowToEntry(
        ["2024-01-02", "-1", ...cells],
        header,
        { ...emptyColumnMap(), date: 0, amount: 1, ...map },
        settings(),
        { ...o, descriptionColumns: more },
        rowOptions,
      ).title;
    it.each<[string, string[], Partial<CsvColumnMap>, number[], string]>([
      [
        "joined in column order",
        ["REWE", "Einkauf", "Filiale 12", "R1"],
        { title: 3 },
        [4, 2],
        "REWE · Einkauf · Filiale 12",
      ],
      ["blank parts left out", ["", "Miete", "  ", "R2"], { title: 2 }, [3, 4], "Miete"],
      [
        "a part repeated in two columns kept once",
        ["ACME", "acme", "Invoice 9", ""],
        { title: 2 },
        [3, 4],
        "ACME · Invoice 9",
      ],
      [
        "wrapped white space squeezed",
        ["Shop", "Card  payment\n12:30", "", ""],
        { title: 2 },
        [3],
        "Shop · Card payment 12:30",
      ],
      [
        "without a Description column, from the chosen columns alone",
        ["", "Rent", "March", ""],
        {},
        [3, 4],
        "Rent · March",
      ],
    ])("%s", (_name, cells, map, more, expected) => {
      expect(title(cells, map, more)).toBe(expected);
    });

    it("falls back to the payee when every joined part is blank", () => {
      expect(title(["Landlord", "", "", ""], { payee: 2, title: 3 }, [4])).toBe("Landlord");
    });

    it("cuts a joined description over 200 characters when asked, keeping the whole text in the memo", () => {
      const [first, second] = ["p".repeat(150), "q".repeat(150)];
      const entry = bankRowToEntry(
        ["2024-01-02", "-1", "Shop", first, second, ""],
        header,
        { ...emptyColumnMap(), date: 0, amount: 1, title: 2 },
        settings(),
        options({ descriptionColumns: [3, 4], shortenDescriptions: true }),
        rowOptions,
      );
      expect(entry.title).toHaveLength(200);
      expect(entry.body).toBe(`Shop · ${first} · ${second}`);
    });
  });

  it("needs a date and an amount, or a date with both debit and credit", () => {
    const map = { ...emptyColumnMap(), date: 0 };
    expect(canReviewWith(map, options())).toBe(false);
    expect(canReviewWith({ ...map, amount: 1 }, options())).toBe(true);
    expect(canReviewWith(map, options({ debitCredit: true, debit: 1 }))).toBe(false);
    expect(canReviewWith(map, options({ debitCredit: true, debit: 1, credit: 2 }))).toBe(true);
    expect(canReviewWith({ ...map, date: -1 }, options({ debitCredit: true, debit: 1, credit: 2 }))).toBe(
      false,
    );
  });
});

import { describe, expect, it } from "vitest";
import { contentHash } from "../../store/records/content-hash";
import {
  DEFAULT_CSV_SETTINGS,
  emptyColumnMap,
  guessColumnMap,
  columnLabel,
  canReview,
  type CsvImportSettings,
} from "./csv-columns";
import { parseCsv } from "./csv-reader";
import {
  checkImportBatch,
  checkImportEntry,
  csvRowToEntry,
  duplicateKey,
  duplicateMatchHash,
  noMatchHash,
  parseCsvAmount,
  parseCsvDate,
} from "./csv-import";
import { rowDetails, txnRow } from "../test-support";

let ids = 0;
const newId = () => `00000000-0000-4000-8000-${String(++ids).padStart(12, "0")}`;

describe("parseCsvDate", () => {
  it.each([
    ["2024-04-03", "ISO", "2024-04-03"],
    [" 2024-02-29 ", "ISO", "2024-02-29"],
    ["3/4/2024", "DMY", "2024-04-03"],
    ["3/4/2024", "MDY", "2024-03-04"],
    ["03.04-2024", "DMY", "2024-04-03"],
    ["29/02/2024", "DMY", "2024-02-29"],
  ] as const)("%s as %s is %s", (text, format, day) => {
    expect(parseCsvDate(text, format)).toBe(day);
  });

  it.each([
    ["31/02/2024", "DMY", "Invalid date"],
    ["29/02/2023", "DMY", "Invalid date"],
    ["13/01/2024", "MDY", "Invalid date"],
    ["2024/04/03", "DMY", "Date does not match the selected format"],
    ["3/4/24", "DMY", "Date does not match the selected format"],
    ["003/4/2024", "MDY", "Date does not match the selected format"],
    ["2024-4-3", "ISO", "Invalid date"],
    ["3/4/2024", "ISO", "Invalid date"],
    ["2023-02-29", "ISO", "Invalid date"],
  ] as const)("%s as %s fails", (text, format, message) => {
    expect(() => parseCsvDate(text, format)).toThrow(message);
  });
});

describe("parseCsvAmount", () => {
  it.each([
    ["12.50", ".", "12.50", false],
    ["-12.00", ".", "12.00", true],
    ["+5", ".", "5", false],
    [" 1234,5 ", ",", "1234.5", false],
    ["-0,05", ",", "0.05", true],
    ["999999999.99", ".", "999999999.99", false],
  ] as const)("%s with %s", (text, decimal, amount, negative) => {
    expect(parseCsvAmount(text, decimal)).toEqual({ amount, negative });
  });

  it.each([
    ["1.234,50", ","],
    ["1,234.50", "."],
    ["12,50", "."],
    ["12.5", ","],
    ["1.005", "."],
    ["1000000000", "."],
    ["--5", "."],
    ["-", "."],
    ["", "."],
    ["1e3", "."],
    ["€12", "."],
  ] as const)("%s with %s fails", (text, decimal) => {
    expect(() => parseCsvAmount(text, decimal)).toThrow(
      "Use an amount without thousands separators and at most two decimals",
    );
  });
});

describe("parseCsvAmount in a currency's digits", () => {
  it.each([
    ["1200", ".", "JPY", "1200"],
    ["-99999999999", ".", "JPY", "99999999999"],
    ["12.345", ".", "KWD", "12.345"],
    ["12,3", ",", "KWD", "12.3"],
    ["12.50", ".", "EUR", "12.50"],
  ] as const)("%s with %s in %s", (text, decimal, currency, amount) => {
    expect(parseCsvAmount(text, decimal, currency).amount).toBe(amount);
  });

  it.each([
    ["12.5", ".", "JPY", "Use an amount without thousands separators and without decimals"],
    ["1.2345", ".", "KWD", "Use an amount without thousands separators and at most 3 decimals"],
    ["12.345", ".", "EUR", "Use an amount without thousands separators and at most two decimals"],
    ["12,345", ".", "KWD", "Use an amount without thousands separators and at most 3 decimals"],
  ] as const)("%s with %s in %s fails", (text, decimal, currency, message) => {
    expect(() => parseCsvAmount(text, decimal, currency)).toThrow(message);
  });
});

describe("guessColumnMap", () => {
  it("recognises names trimmed and in any case, first match wins", () => {
    const map = guessColumnMap([
      " Booking Date ",
      "Name",
      "VALUE",
      "Merchant",
      "notes",
      "Type",
      "Date",
      "SPLITS",
    ]);
    expect(map).toEqual({
      date: 0,
      title: 1,
      amount: 2,
      entryType: 5,
      currency: -1,
      category: -1,
      account: -1,
      payee: 3,
      tags: -1,
      splits: 7,
      body: 4,
    });
    expect(canReview(map)).toBe(true);
    expect(canReview(emptyColumnMap())).toBe(false);
  });

  it("labels empty header cells by position", () => {
    expect(columnLabel(["Date", "", "Amount"], 1)).toBe("Column 2");
    expect(columnLabel(["Date", "", "Amount"], 2)).toBe("Amount");
  });
});

const HEADER = [
  "Date",
  "Description",
  "Amount",
  "Type",
  "Currency",
  "Category",
  "Account",
  "Payee",
  "Tags",
  "Splits",
  "Memo",
];
const MAP = guessColumnMap(HEADER);

function row(fields: Partial<Record<string, string>>): string[] {
  return HEADER.map((h) => fields[h] ?? "");
}

function convert(fields: Partial<Record<string, string>>, settings: Partial<CsvImportSettings> = {}) {
  return csvRowToEntry(row(fields), MAP, { ...DEFAULT_CSV_SETTINGS, ...settings }, { newId, folder: null });
}

describe("csvRowToEntry", () => {
  it("builds a full entry with defaults in the usual key order", () => {
    const entry = convert(
      { Date: "2024-05-02", Description: " Coffee ", Amount: "-3.50", Payee: " Bar ", Memo: " hi " },
      { account: "Checking", currency: "USD" },
    );
    expect(entry).toEqual({
      id: expect.stringMatching(/^note:0{8}-/),
      title: "Coffee",
      body: "hi",
      details: {
        entryType: "Expense",
        date: "2024-05-02",
        amount: "3.50",
        currency: "USD",
        category: "Other",
        account: "Checking",
        payee: "Bar",
        tags: "",
      },
      folder: "folder:notes-inbox",
    });
    expect(Object.keys(entry.details)).toEqual([
      "entryType",
      "date",
      "amount",
      "currency",
      "category",
      "account",
      "payee",
      "tags",
    ]);
  });

  it.each([
    ["signed negative is an expense", { Amount: "-12.00" }, {}, "Expense", "12.00"],
    ["signed positive is income", { Amount: "12.00" }, {}, "Income", "12.00"],
    ["a fixed direction ignores the sign", { Amount: "-5" }, { direction: "Expense" }, "Expense", "5"],
    ["a fixed direction, positive", { Amount: "5" }, { direction: "Expense" }, "Expense", "5"],
    ["an entry type cell decides", { Amount: "5", Type: "EXPENSE" }, {}, "Expense", "5"],
    [
      "an entry type cell beats the direction",
      { Amount: "5", Type: "income" },
      { direction: "Expense" },
      "Income",
      "5",
    ],
  ] as const)("%s", (_name, fields, settings, entryType, amount) => {
    const entry = convert({ Date: "2024-05-02", Description: "x", ...fields }, settings);
    expect([entry.details.entryType, entry.details.amount]).toEqual([entryType, amount]);
  });

  it("takes the title from the description, else the payee, else the category", () => {
    expect(convert({ Date: "2024-05-02", Amount: "1", Payee: " Shop " }).title).toBe("Shop");
    expect(convert({ Date: "2024-05-02", Amount: "1", Category: "Food" }).title).toBe("Food");
    expect(convert({ Date: "2024-05-02", Amount: "1" }).title).toBe("Other");
  });

  it("keeps a splits cell and the folder given", () => {
    const splits = JSON.stringify([
      { amount: "6.00", category: "Groceries" },
      { amount: "4.00", category: "Home" },
    ]);
    const entry = csvRowToEntry(
      row({ Date: "2024-05-02", Amount: "-10", Splits: splits }),
      MAP,
      DEFAULT_CSV_SETTINGS,
      { newId, folder: "folder:x" },
    );
    expect(entry.details.splits).toBe(splits);
    expect(entry.folder).toBe("folder:x");
  });

  it.each([
    [
      "amount is read before the date",
      { Date: "bad", Amount: "1.234,50" },
      "Use an amount without thousands separators and at most two decimals",
    ],
    ["a bad date", { Date: "2024-02-30", Amount: "1" }, "Invalid date"],
    [
      "an unknown entry type",
      { Date: "2024-05-02", Amount: "1", Type: "Budget" },
      "Entry type must be Expense or Income",
    ],
    [
      "negative income",
      { Date: "2024-05-02", Amount: "-5", Type: "INCOME" },
      "A negative amount cannot be income",
    ],
    [
      "a lower-case currency",
      { Date: "2024-05-02", Amount: "1", Currency: "eur" },
      "Choose a valid currency",
    ],
    [
      "a long description",
      { Date: "2024-05-02", Amount: "1", Description: "d".repeat(201) },
      "Invalid imported transaction",
    ],
    [
      "uneven splits",
      {
        Date: "2024-05-02",
        Amount: "-10",
        Splits: '[{"amount":"1","category":"a"},{"amount":"1","category":"b"}]',
      },
      "Split amounts must equal the transaction amount exactly",
    ],
  ])("%s fails", (_name, fields, message) => {
    expect(() => convert(fields)).toThrow(message);
  });

  it("a re-imported budget view fails every row on its entry type", () => {
    const text =
      'Description,Entry type,Date,Amount,Currency,Category,Account,Payee,Tags,Category splits JSON,Memo\r\n"Food budget","Budget","2024-05-01","100.00","EUR","Food","","","","",""';
    const [header, data] = parseCsv(text, ",") as [string[], string[]];
    expect(() => csvRowToEntry(data, guessColumnMap(header), DEFAULT_CSV_SETTINGS, { newId })).toThrow(
      "Entry type must be Expense or Income",
    );
  });
});

describe("checkImportEntry", () => {
  const good = { id: "note:1", title: "T", body: "", details: rowDetails(), folder: "folder:notes-inbox" };
  it.each([
    ["a non-note id", { ...good, id: "item:1" }, "Invalid imported transaction"],
    ["a blank title", { ...good, title: "  " }, "Invalid imported transaction"],
    ["a long memo", { ...good, body: "m".repeat(400_001) }, "Invalid imported transaction"],
    [
      "a budget",
      { ...good, details: rowDetails({ entryType: "Budget" }) },
      "Only actual expenses and income can be imported",
    ],
    ["bad details", { ...good, details: { ...rowDetails(), extra: 1 } }, "Unknown record detail"],
    ["not an object", null, "Invalid imported transaction"],
  ])("refuses %s", (_name, entry, message) => {
    expect(() => checkImportEntry(entry)).toThrow(message);
  });
  it("accepts a valid entry", () => {
    expect(() => checkImportEntry(good)).not.toThrow();
  });
});

describe("duplicates", () => {
  const base = rowDetails({ amount: "12.5", payee: " Corner Shop ", account: "Checking " });

  it("keys ignore amount notation, outer spaces, case, category, tags and splits", () => {
    const a = duplicateKey(" Coffee ", base);
    expect(
      duplicateKey("coffee", { ...base, amount: "12.50", payee: "corner shop", account: "checking" }),
    ).toBe(a);
    expect(duplicateKey("Coffee", { ...base, category: "Dining", tags: "x" } as typeof base)).toBe(a);
    expect(JSON.parse(a)).toEqual([
      "2024-05-01",
      "Expense",
      "12.50",
      "EUR",
      "checking",
      "corner shop",
      "coffee",
    ]);
    expect(duplicateKey("Coffee", { ...base, date: "2024-05-02" })).not.toBe(a);
    expect(duplicateKey("Coffee", { ...base, entryType: "Income" })).not.toBe(a);
    expect(duplicateKey("Coffee", { ...base, currency: "USD" })).not.toBe(a);
  });

  it("hashes the sorted ids of every matching transaction", () => {
    const rows = [
      txnRow({ ...base, amount: "12.50", category: "Food" }, { id: "note:b", title: "COFFEE" }),
      txnRow(base, { id: "note:a", title: "coffee " }),
      txnRow(base, { id: "note:c", title: "Tea" }),
    ];
    const entry = { title: "Coffee", details: base };
    expect(duplicateMatchHash(rows, entry)).toBe(contentHash("note:a|note:b"));
    expect(duplicateMatchHash(rows, { title: "Juice", details: base })).toBe(noMatchHash);
    expect(noMatchHash).toBe(contentHash(""));
  });

  it("the import batch refuses a count outside 1-500 and a changed match", () => {
    const entry = { id: "note:n", title: "Coffee", body: "", details: base, folder: "folder:notes-inbox" };
    expect(() => checkImportBatch([], [], [])).toThrow("Choose between 1 and 500 valid transactions");
    expect(() => checkImportBatch(Array(501).fill(entry), Array(501).fill(noMatchHash), [])).toThrow(
      "Choose between 1 and 500 valid transactions",
    );
    expect(() => checkImportBatch([entry], [noMatchHash, noMatchHash], [])).toThrow(
      "Choose between 1 and 500",
    );
    expect(checkImportBatch([entry], [noMatchHash], [])).toEqual([entry]);
    const later = [txnRow(base, { title: "coffee" })];
    expect(() => checkImportBatch([entry], [noMatchHash], later)).toThrow(
      expect.objectContaining({
        code: "conflict",
        message: "Transactions changed since your review. Review duplicates again before importing.",
      }),
    );
    // Entries are judged in order: whichever fault comes first is reported.
    const invalid = { ...entry, title: "" };
    expect(() => checkImportBatch([entry, invalid], [noMatchHash, noMatchHash], later)).toThrow(
      expect.objectContaining({ code: "conflict" }),
    );
    expect(() => checkImportBatch([invalid, entry], [noMatchHash, noMatchHash], later)).toThrow(
      "Invalid imported transaction",
    );
  });

  it("follows an edited record, not a remembered key", () => {
    const stored = txnRow(base, { id: "note:e", title: "Coffee" });
    Object.freeze(stored.details); // stored details are frozen, which lets their keys be remembered
    const entry = { title: "Coffee", details: base };
    expect(duplicateMatchHash([stored], entry)).toBe(contentHash("note:e"));
    const edited = { ...stored, record: { ...stored.record, title: "Tea" } };
    expect(duplicateMatchHash([edited], entry)).toBe(noMatchHash);
  });
});

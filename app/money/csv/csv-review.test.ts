import { describe, expect, it } from "vitest";
import fc from "fast-check";
import { DEFAULT_CSV_SETTINGS, guessColumnMap, type CsvImportSettings } from "./csv-columns";
import { parseCsv, readCsvTable } from "./csv-reader";
import { csvRowToEntry, noMatchHash } from "./csv-import";
import {
  applyReviewSuggestion,
  buildReview,
  importArguments,
  startReview,
  reviewSummary,
  setRowSelected,
} from "./csv-review";
import { csvField, exportCsv, exportFileName } from "./csv-export";
import { protectCsvText, unprotectCsvText } from "./csv-formula";
import {
  applyMapping,
  mappingFits,
  mappingTemplate,
  offeredMappings,
  readCsvMapping,
  templateMapping,
} from "./csv-mapping";
import { financeRow, txnRow } from "../test-support";
import type { MoneyDetails } from "../money-details";

let ids = 0;
const newId = () => `id-${++ids}`;

function review(
  text: string,
  ledger = [] as ReturnType<typeof txnRow>[],
  finance = [] as ReturnType<typeof financeRow>[],
  settings: Partial<CsvImportSettings> = {},
) {
  const { rows, lines } = readCsvTable(text, ",");
  return buildReview({
    rows,
    lines,
    map: guessColumnMap(rows[0] as string[]),
    settings: { ...DEFAULT_CSV_SETTINGS, ...settings },
    ledger,
    finance,
    newId,
  });
}

const rule = (payee: string, category: string, tags = "", extra: Record<string, unknown> = {}) => ({
  kind: "rule",
  payee,
  match: "Contains",
  direction: "Expense",
  currency: "EUR",
  category,
  tags,
  enabled: true,
  ...extra,
});

describe("buildReview", () => {
  it("flags a repeated row in the same file and leaves it unselected", () => {
    const rows = review(
      "Date,Description,Amount\n2024-05-02,Coffee,-3.50\n2024-05-02,coffee ,-3.5\n2024-05-03,Coffee,-3.50",
    );
    expect(rows.map((r) => [r.line, r.duplicate, r.selected])).toEqual([
      [2, false, true],
      [3, true, false],
      [4, false, true],
    ]);
    expect(rows.every((r) => r.matches === noMatchHash)).toBe(true);
  });

  it("names each row by the file line it starts on, past a two-line memo and a blank line", () => {
    const rows = review(
      'Date,Description,Memo,Amount\n2024-05-02,Rent,"first line\nsecond line",-700\n\n2024-05-03,Coffee,,oops',
    );
    expect(rows.map((r) => [r.line, r.error ?? null])).toEqual([
      [2, null],
      [5, "Use an amount without thousands separators and at most two decimals"],
    ]);
  });

  it("flags a row matching a stored transaction even when alone", () => {
    const stored = txnRow(
      { entryType: "Expense", date: "2024-05-02", amount: "12.5", category: "Food" },
      { title: "Coffee" },
    );
    const [row] = review("Date,Description,Amount,Category\n2024-05-02, COFFEE ,-12.50,Other", [stored]);
    expect(row).toMatchObject({ duplicate: true, selected: false });
    expect(row?.matches).not.toBe(noMatchHash);
  });

  it("turns failures into unselectable error rows", () => {
    const rows = review("Date,Amount\n2024-05-02,-1\n31/02/2024,2\n2024-05-02,1.234");
    expect(rows.map((r) => [r.line, r.error ?? "ok", r.selected])).toEqual([
      [2, "ok", true],
      [3, "Invalid date", false],
      [4, "Use an amount without thousands separators and at most two decimals", false],
    ]);
  });

  it("suggests a rule's category even when the row already has it, with its tags", () => {
    const finance = [financeRow("note:r1", rule("starbucks", "Dining", "coffee"))];
    const [a, b] = review(
      "Date,Payee,Amount,Category,Tags\n2024-05-02, STARBUCKS 42 ,-3,Dining,work\n2024-05-02,Other shop,-3,Other,",
      [],
      finance,
    );
    expect([a?.suggestion, a?.suggestedTags]).toEqual(["Dining", "coffee"]);
    expect(b?.suggestion).toBeUndefined();
    const applied = applyReviewSuggestion(a!);
    expect(applied.entry?.details).toMatchObject({ category: "Dining", tags: "work, coffee" });
    expect(applied).not.toHaveProperty("suggestion");
    expect(applied).not.toHaveProperty("suggestedTags");
  });

  it("falls back to the payee's last-used category only for rows in Other", () => {
    const ledger = [
      txnRow(
        { payee: "Corner", category: "Groceries", date: "2024-04-01" },
        { updated: "2024-04-01T10:00:00" },
      ),
      txnRow({ payee: "corner ", category: "Home", date: "2024-04-02" }, { updated: "2024-04-01T09:00:00" }),
      txnRow({ payee: "Corner", category: "other", date: "2024-04-03" }, { updated: "2024-04-09T09:00:00" }),
      txnRow(
        { payee: "Corner", category: "Salary", entryType: "Income" },
        { updated: "2024-04-10T09:00:00" },
      ),
    ];
    const [other, typed, income] = review(
      "Date,Payee,Amount,Category\n2024-05-02,CORNER,-3,Other\n2024-05-02,Corner,-3,Fuel\n2024-05-02,Corner,3,Other",
      ledger,
    );
    expect(other?.suggestion).toBe("Groceries");
    expect(other?.suggestedTags).toBeUndefined();
    expect(typed?.suggestion).toBeUndefined();
    expect(income?.suggestion).toBe("Salary");
    expect(applyReviewSuggestion(other!).entry?.details.tags).toBe("");
  });

  it("builds the same review one piece at a time as all at once", () => {
    // Enough rows and stored transactions that the build has to stop in both of its passes.
    const ledger = Array.from({ length: 2100 }, (_, i) =>
      txnRow(
        {
          payee: `Shop ${i % 7}`,
          entryType: "Expense",
          amount: `${i}`,
          category: "Groceries",
          date: `2024-05-${String(1 + (i % 28)).padStart(2, "0")}`,
        },
        { title: `Stored ${i}`, updated: `2024-04-01T10:${String(i % 60).padStart(2, "0")}:00` },
      ),
    );
    const finance = [financeRow("note:r1", rule("shop 3", "Dining", "out"))];
    const lines = ["Date,Description,Payee,Amount"];
    for (let i = 0; i < 60; i++) {
      lines.push(
        i % 9 === 4
          ? `2024-05-02,Bad ${i},Shop 1,x`
          : `2024-05-0${1 + (i % 9)},Stored ${i},Shop ${i % 7},-${i}`,
      );
    }
    const { rows, lines: fileLines } = readCsvTable(lines.join("\n"), ",");
    const input = () => {
      let n = 0;
      return {
        rows,
        lines: fileLines,
        map: guessColumnMap(rows[0] as string[]),
        settings: DEFAULT_CSV_SETTINGS,
        ledger,
        finance,
        newId: () => `id-${++n}`,
      };
    };
    const whole = buildReview(input());
    const build = startReview(input());
    let steps = 1;
    let sliced = build.step(() => false);
    while (!sliced) {
      steps++;
      sliced = build.step(() => false);
    }
    expect(steps).toBeGreaterThan(5);
    expect(sliced).toEqual(whole);
    expect(build.step(() => false)).toBe(sliced);
    expect(whole.some((r) => r.duplicate && r.matches !== noMatchHash)).toBe(true);
    expect(new Set(whole.map((r) => r.suggestion))).toEqual(new Set(["Dining", "Groceries", undefined]));
  });

  it("sums up the review and hands the selected rows over in order", () => {
    let rows = review("Date,Description,Amount\n2024-05-02,A,-1\n2024-05-02,A,-1\nbad,B,-1\n2024-05-03,C,2");
    expect(reviewSummary(rows)).toEqual({ selected: 2, duplicates: 1, invalid: 1 });
    rows = rows.map((r, i) => (i === 1 ? setRowSelected(r, true) : i === 2 ? setRowSelected(r, true) : r));
    expect(rows[2]?.selected).toBe(false);
    const args = importArguments(rows);
    expect(args.entries.map((e) => e.title)).toEqual(["A", "A", "C"]);
    expect(args.matches).toEqual([noMatchHash, noMatchHash, noMatchHash]);
  });

  it("refuses to hand over more than 500 selected rows", () => {
    const text = [
      "Date,Description,Amount",
      ...Array.from({ length: 501 }, (_, i) => `2024-05-02,Row ${i},-1`),
    ].join("\n");
    expect(() => importArguments(review(text))).toThrow("Import at most 500 selected rows at a time");
  });
});

describe("CSV export", () => {
  it("quotes every field, joins rows with CRLF, ends without a line break", () => {
    const row = txnRow(
      { entryType: "Income", amount: "12.5", category: 'Say "hi"', tags: "a, b" },
      { title: "Pay, day", memo: "line1\nline2" },
    );
    const text = exportCsv([row]);
    expect(text.split("\r\n")).toEqual([
      '"Description","Entry type","Date","Amount","Currency","Category","Account","Payee","Tags","Category splits JSON","Memo"',
      '"Pay, day","Income","2024-05-01","12.5","EUR","Say ""hi""","","","a, b","","line1\nline2"',
    ]);
    expect(text.endsWith('"')).toBe(true);
    expect(text.charCodeAt(0)).toBe(34);
    expect(csvField('a"b')).toBe('"a""b"');
  });

  it("writes text cells that a spreadsheet would run behind one apostrophe, and only text cells", () => {
    const row = txnRow(
      {
        entryType: "Expense",
        amount: "12.5",
        category: "+Fees",
        payee: "@evil",
        tags: "-x",
        account: "\tCash",
      },
      { title: '=HYPERLINK("http://x","pay")', memo: "'=already quoted" },
    );
    const [, line] = exportCsv([row]).split("\r\n");
    expect(line).toBe(
      `"'=HYPERLINK(""http://x"",""pay"")","Expense","2024-05-01","12.5","EUR","'+Fees","'\tCash","'@evil","'-x","","''=already quoted"`,
    );
  });

  it.each([
    ["=1+1", "'=1+1"],
    ["\rcmd", "'\rcmd"],
    ["''-5", "'''-5"],
    ["'Tis the season", "'Tis the season"],
    ["Café = good", "Café = good"],
    ["", ""],
  ])("protects %j as %j, and the import gives it back", (value, written) => {
    expect(protectCsvText(value)).toBe(written);
    expect(unprotectCsvText(written)).toBe(value);
  });

  it("names the file after the view, period and currency", () => {
    expect(exportFileName("expenses", "month", "2024-05", "EUR")).toBe("orlo-money-expenses-2024-05-EUR.csv");
    expect(exportFileName("income", "all", "2024-05", "USD")).toBe("orlo-money-income-all-dates-USD.csv");
  });

  it("reads back with the default import settings", () => {
    const text = (s: fc.Arbitrary<string>) => s.map((t) => t.trim()).filter((t) => t.length <= 60);
    // Formula triggers and apostrophes included: protected cells must read back unchanged.
    const chars = fc.constantFrom(
      "a",
      "B",
      " ",
      '"',
      ",",
      ";",
      "\n",
      "\r",
      "é",
      "#",
      "1",
      "=",
      "+",
      "-",
      "@",
      "'",
      "\t",
    );
    const line = fc.string({ unit: chars, maxLength: 20 });
    const arb = fc.record({
      title: text(line).filter((t) => t !== ""),
      entryType: fc.constantFrom("Expense", "Income"),
      date: fc
        .date({ min: new Date("1990-01-01"), max: new Date("2100-12-31"), noInvalidDate: true })
        .map((d) => d.toISOString().slice(0, 10)),
      amount: fc
        .tuple(fc.integer({ min: 0, max: 999_999_999 }), fc.constantFrom("", ".5", ".05", ".50"))
        .map(([w, f]) => `${w}${f}`),
      currency: fc.constantFrom("EUR", "USD", "GBP"),
      category: text(line).filter((t) => t !== ""),
      account: text(line),
      payee: text(line),
      tags: text(line),
      memo: text(fc.string({ unit: chars, maxLength: 40 })),
    });
    fc.assert(
      fc.property(fc.array(arb, { minLength: 1, maxLength: 5 }), (entries) => {
        const rows = entries.map((e) =>
          txnRow(
            {
              entryType: e.entryType as MoneyDetails["entryType"],
              date: e.date,
              amount: e.amount,
              currency: e.currency as MoneyDetails["currency"],
              category: e.category,
              account: e.account,
              payee: e.payee,
              tags: e.tags,
            },
            { title: e.title, memo: e.memo },
          ),
        );
        const parsed = parseCsv(exportCsv(rows), DEFAULT_CSV_SETTINGS.separator);
        const map = guessColumnMap(parsed[0] as string[]);
        expect(Object.values(map).every((i) => i >= 0)).toBe(true);
        parsed.slice(1).forEach((cells, i) => {
          const entry = csvRowToEntry(cells, map, DEFAULT_CSV_SETTINGS, { newId });
          const source = rows[i]!;
          expect(entry.details).toEqual(source.details);
          expect(entry.title).toBe(source.record.title);
          expect(entry.body).toBe(source.memo);
        });
      }),
      { numRuns: 150 },
    );
  });
});

describe("saved CSV mappings", () => {
  const headers = ["Date", "Text", "Sum"];
  const map = { ...guessColumnMap(headers), title: 1, amount: 2 };
  const settings: CsvImportSettings = {
    ...DEFAULT_CSV_SETTINGS,
    separator: ";",
    dateFormat: "DMY",
    decimal: ",",
    currency: "GBP",
    account: "Card",
    direction: "Expense",
  };

  it("saves settings, headers and map in the stored key order, and no rows", () => {
    const t = mappingTemplate("  My bank  ", settings, headers, map, () => "uuid-1");
    expect(t.id).toBe("uuid-1");
    expect(t.name).toBe("My bank");
    const body = JSON.parse(t.body);
    expect(Object.keys(body)).toEqual([
      "kind",
      "headers",
      "separator",
      "map",
      "dateFormat",
      "decimal",
      "currency",
      "account",
      "direction",
    ]);
    expect(body).toMatchObject({
      kind: "orlo-csv-mapping-v1",
      headers,
      separator: ";",
      map,
      account: "Card",
    });
    expect(mappingTemplate("x".repeat(150), settings, headers, map, () => "u").name).toHaveLength(100);
  });

  it("refuses a blank name after an invalid mapping check", () => {
    expect(() => mappingTemplate("  ", settings, headers, map, () => "u")).toThrow(
      "Give this mapping a name",
    );
    expect(() => mappingTemplate("  ", settings, headers, { ...map, amount: -1 }, () => "u")).toThrow(
      "Invalid saved CSV mapping",
    );
  });

  type Mapping = { map: Record<string, unknown>; [key: string]: unknown };
  const valid = (): Mapping => JSON.parse(mappingTemplate("m", settings, headers, map, () => "u").body);
  it.each([
    ["another kind", (m: Mapping) => ({ ...m, kind: "x" })],
    ["no headers", (m: Mapping) => ({ ...m, headers: [] })],
    ["a long header", (m: Mapping) => ({ ...m, headers: ["x".repeat(501), "b", "c"] })],
    ["a pipe separator", (m: Mapping) => ({ ...m, separator: "|" })],
    ["an index past the headers", (m: Mapping) => ({ ...m, map: { ...m.map, payee: 3 } })],
    ["a missing field", (m: Mapping) => ({ ...m, map: { ...m.map, body: undefined } })],
    ["an unmapped date", (m: Mapping) => ({ ...m, map: { ...m.map, date: -1 } })],
    ["a fractional index", (m: Mapping) => ({ ...m, map: { ...m.map, tags: 0.5 } })],
    ["a bad date format", (m: Mapping) => ({ ...m, dateFormat: "YMD" })],
    ["a bad currency", (m: Mapping) => ({ ...m, currency: "XYZ" })],
    ["a long account", (m: Mapping) => ({ ...m, account: "a".repeat(301) })],
    ["a bad direction", (m: Mapping) => ({ ...m, direction: "Budget" })],
  ])("refuses %s", (_name, change) => {
    expect(() => readCsvMapping(change(valid()))).toThrow("Invalid saved CSV mapping");
  });

  it("drops extra top-level keys and offers only mapping templates, by name", () => {
    expect(readCsvMapping({ ...valid(), extra: 1 })).not.toHaveProperty("extra");
    const templates = [
      { id: "b", name: "Zeta", body: JSON.stringify(valid()) },
      { id: "c", name: "Memo template", body: "Hello" },
      { id: "a", name: "Alpha", body: JSON.stringify(valid()) },
    ];
    expect(offeredMappings(templates).map((o) => o.template.id)).toEqual(["a", "b"]);
    expect(templateMapping(templates[1])).toBeNull();
  });

  it("fits only the same separator and exact headers, and applies all but the separator", () => {
    const mapping = readCsvMapping(valid());
    expect(mappingFits(mapping, ";", headers)).toBe(true);
    expect(mappingFits(mapping, ",", headers)).toBe(false);
    expect(mappingFits(mapping, ";", ["Date", "Sum", "Text"])).toBe(false);
    expect(mappingFits(mapping, ";", [...headers, "x"])).toBe(false);
    expect(mappingFits(mapping, ";", null)).toBe(false);
    const applied = applyMapping(mapping, DEFAULT_CSV_SETTINGS);
    expect(applied.settings).toEqual({ ...settings, separator: "," });
    expect(applied.map).toEqual(map);
  });
});

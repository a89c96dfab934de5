import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { parseCsv, readCsvRecords } from "./csv-reader";
import {
  DEFAULT_LAYOUT,
  readBankRecords,
  readBankTable,
  startBankRecordsRead,
  type CsvLayout,
} from "./csv-table";

const layout = (patch: Partial<CsvLayout>): CsvLayout => ({ ...DEFAULT_LAYOUT, ...patch });

describe("readBankTable", () => {
  it("reads exactly the rows of parseCsv with the default layout, and fails where it fails", () => {
    const cell = fc.constantFrom("a", "b c", " ", "", '"q"', '"x,y"', '"l\nm"', '""', "1,5", 'a"b', '"a"b');
    const line = fc.array(cell, { minLength: 1, maxLength: 4 }).map((cells) => cells.join(","));
    const text = fc
      .tuple(
        fc.array(line, { minLength: 0, maxLength: 6 }),
        fc.constantFrom("\n", "\r\n", "\r"),
        fc.boolean(),
      )
      .map(([lines, eol, bom]) => (bom ? "\uFEFF" : "") + lines.join(eol));
    fc.assert(
      fc.property(text, (input) => {
        let expected: string[][] | Error;
        try {
          expected = parseCsv(input, ",");
        } catch (error) {
          expected = error as Error;
        }
        if (expected instanceof Error) {
          expect(() => readBankTable(input, ",")).toThrow(expected.message);
        } else {
          expect(readBankTable(input, ",").rows).toEqual(expected);
        }
      }),
      { numRuns: 400 },
    );
  });

  it("gives each row the file line it starts on, past blank lines and quoted line breaks", () => {
    const table = readBankTable('Date,Memo\n\n2024-01-02,"two\nlines"\r\n2024-01-03,x', ",");
    expect(table.lines).toEqual([1, 3, 5]);
  });

  it.each<[string, string, Partial<CsvLayout>, string]>([
    ["uneven row", "a,b\n1,2\n1,2,3", {}, "All rows must have the same number of columns (line 3)"],
    ["quote inside a field", 'a,b\n1,2\n1,x"y', {}, "Invalid CSV quote (line 3)"],
    ["text after a quote", 'a,b\n"1"x,2', {}, "Unexpected text after a quoted field (line 2)"],
    ["unfinished quote", 'a,b\n1,2\n"open,2\nmore', {}, "A quoted CSV field is unfinished (line 3)"],
    ["header only", "Konto 1\na,b", { headerRow: 1 }, "Include a header and at least one transaction"],
    [
      "empty last cell without the option",
      "a,b\n1,2,",
      {},
      "All rows must have the same number of columns (line 2)",
    ],
  ])("%s fails with the line", (_name, text, patch, message) => {
    expect(() => readBankTable(text, ",", layout(patch))).toThrow(message);
  });

  it.each<[string, string, Partial<CsvLayout>, string[][], number[]]>([
    [
      "a header below account lines",
      "Account;DE12\nFrom;01.01.2024;to;31.01.2024\nDate;Amount\n01.01.2024;-1,00",
      { headerRow: 2 },
      [
        ["Date", "Amount"],
        ["01.01.2024", "-1,00"],
      ],
      [3, 4],
    ],
    [
      "no header row",
      "2024-01-02;-3,50\n2024-01-03;4",
      { hasHeader: false },
      [
        ["", ""],
        ["2024-01-02", "-3,50"],
        ["2024-01-03", "4"],
      ],
      [0, 1, 2],
    ],
    [
      "a separator at the end of data rows",
      "Date;Amount\n2024-01-02;1;\n2024-01-03;2",
      { dropEmptyLast: true },
      [
        ["Date", "Amount"],
        ["2024-01-02", "1"],
        ["2024-01-03", "2"],
      ],
      [1, 2, 3],
    ],
    [
      "a separator at the end of every row",
      "Date;Amount;\n2024-01-02;1;",
      { dropEmptyLast: true },
      [
        ["Date", "Amount"],
        ["2024-01-02", "1"],
      ],
      [1, 2],
    ],
  ])("%s", (_name, text, patch, rows, lines) => {
    expect(readBankTable(text, ";", layout(patch))).toEqual({ rows, lines });
  });

  it("counts 1,000 transactions without a header and refuses one more", () => {
    const rows = (n: number) => Array.from({ length: n }, (_, i) => `2024-01-01,${i}`).join("\n");
    expect(readBankTable(rows(1000), ",", layout({ hasHeader: false })).rows).toHaveLength(1001);
    expect(() => readBankTable(rows(1001), ",", layout({ hasHeader: false }))).toThrow(
      "Choose at most 1,000 rows",
    );
  });
});

describe("startBankRecordsRead", () => {
  // About 1 MB: 1,000 records with quoted line breaks and separators inside, a blank line among them.
  const purpose = `"Purpose, long; ${"x".repeat(900)}\nsecond line"`;
  const big = [
    "Date;Text;Amount",
    ...Array.from(
      { length: 1000 },
      (_, i) => `2026-01-${String((i % 28) + 1).padStart(2, "0")};${purpose};-${i},00`,
    ),
  ]
    .join("\r\n")
    .replace("\r\n2026-01-05", "\r\n\r\n2026-01-05");

  it("reads over several slices exactly the records of one reading, and keeps them", () => {
    const sliced = startBankRecordsRead(big, ";");
    let slices = 1;
    let records = sliced.step(() => false);
    while (records === null) {
      slices++;
      records = sliced.step(() => false);
    }
    expect(slices).toBeGreaterThan(10);
    expect(records).toEqual(readCsvRecords(big, ";"));
    expect(readBankRecords(big, ";")).toBe(records);
  });

  it("fails with the line a single reading names", () => {
    const broken = `${big}\r\n2026-02-01;"open;-1,00`;
    const sliced = startBankRecordsRead(broken, ";");
    const run = () => {
      while (sliced.step(() => true) === null);
    };
    const message = "A quoted CSV field is unfinished (line 2003)";
    expect(run).toThrow(message);
    expect(() => readBankTable(broken, ";")).toThrow(message);
  });
});

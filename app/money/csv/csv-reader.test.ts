import { describe, expect, it } from "vitest";
import fc from "fast-check";
import { CsvReadError, parseCsv, readCsvTable } from "./csv-reader";

describe("parseCsv", () => {
  it.each([
    [
      "plain rows",
      "a,b\n1,2",
      ",",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
    [
      "CRLF counts once",
      "a,b\r\n1,2\r\n",
      ",",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
    ["lone CR ends a row", "a\r1\r2", ",", [["a"], ["1"], ["2"]]],
    [
      "semicolon",
      "a;b\n1;2",
      ";",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
    [
      "tab",
      "a\tb\n1\t2",
      "\t",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
    [
      "spaces stay in unquoted fields",
      " a , b\n 1,2 ",
      ",",
      [
        [" a ", " b"],
        [" 1", "2 "],
      ],
    ],
    [
      "quoted separator, line breaks and doubled quotes",
      'd,m\n"x,y","line1\r\nline2 ""q"""',
      ",",
      [
        ["d", "m"],
        ["x,y", 'line1\r\nline2 "q"'],
      ],
    ],
    [
      "empty quoted field",
      'a,b\n"",x',
      ",",
      [
        ["a", "b"],
        ["", "x"],
      ],
    ],
    [
      "blank rows are skipped",
      "a,b\n,\n   ,  \n\n1,2\n",
      ",",
      [
        ["a", "b"],
        ["1", "2"],
      ],
    ],
    [
      "BOM leaves the first header cell",
      "\uFEFFDate,Amount\n1,2",
      ",",
      [
        ["Date", "Amount"],
        ["1", "2"],
      ],
    ],
    [
      "BOM before a quoted header",
      '\uFEFF"Date","Amount"\n1,2',
      ",",
      [
        ["Date", "Amount"],
        ["1", "2"],
      ],
    ],
    [
      "a semicolon header read with commas is one column",
      "Date;Description;Amount\n2024-01-01;x;1",
      ",",
      [["Date;Description;Amount"], ["2024-01-01;x;1"]],
    ],
  ])("%s", (_name, text, sep, rows) => {
    expect(parseCsv(text, sep)).toEqual(rows);
  });

  it.each([
    ["quote inside unquoted text", 'a,b\n1,x"y', "Invalid CSV quote"],
    ["space before a quote", 'a,b\n1, "y"', "Invalid CSV quote"],
    ["text after a closed quote", 'a,b\n1,"x"y', "Unexpected text after a quoted field"],
    ["unfinished quote", 'a,b\n1,"x', "A quoted CSV field is unfinished"],
    ["header only", "a,b\n", "Include a header and at least one transaction"],
    ["empty text", "", "Include a header and at least one transaction"],
    ["ragged rows", "a,b\n1,2,3", "All rows must have the same number of columns"],
    [
      "one column header, two column row",
      "Date;Amount\n1,2",
      "All rows must have the same number of columns",
    ],
  ])("%s fails", (_name, text, message) => {
    expect(() => parseCsv(text, ",")).toThrow(message);
  });

  it("checks size before anything else and refuses other separators", () => {
    expect(() => parseCsv("x".repeat(1_000_001), "|")).toThrow("Choose a CSV smaller than 1 MB");
    expect(() => parseCsv("a\nb", "|")).toThrow("Invalid separator");
    expect(() => parseCsv("x".repeat(999_990) + "\n1", ",")).not.toThrow();
  });

  it("accepts a header and 1,000 rows but not 1,001, blank rows not counted", () => {
    const data = Array.from({ length: 1000 }, (_, i) => `${i},x`);
    const ok = ["a,b", ...data, ",", "  "].join("\n");
    expect(parseCsv(ok, ",")).toHaveLength(1001);
    expect(() => parseCsv(ok + "\n1000,x", ",")).toThrow("Choose at most 1,000 rows");
  });

  it("fails on any text only with one of its own messages", () => {
    const messages = new Set([
      "Invalid CSV quote",
      "Unexpected text after a quoted field",
      "A quoted CSV field is unfinished",
      "Include a header and at least one transaction",
      "All rows must have the same number of columns",
    ]);
    const text = fc.string({
      unit: fc.constantFrom("a", " ", '"', ",", "\n", "\r", "\uFEFF"),
      maxLength: 40,
    });
    fc.assert(
      fc.property(text, (t) => {
        try {
          const rows = parseCsv(t, ",");
          expect(rows.length).toBeGreaterThanOrEqual(2);
          expect(new Set(rows.map((r) => r.length)).size).toBe(1);
        } catch (error) {
          expect(messages.has((error as Error).message)).toBe(true);
        }
      }),
    );
  });

  it("reads back generated quoted fields exactly", () => {
    const cell = fc.string({ unit: fc.constantFrom("a", " ", '"', ",", ";", "\t", "\n", "\r", "é", "x") });
    const table = fc
      .integer({ min: 1, max: 5 })
      .chain((width) =>
        fc.array(fc.array(cell, { minLength: width, maxLength: width }), { minLength: 2, maxLength: 8 }),
      );
    fc.assert(
      fc.property(table, fc.constantFrom(",", ";", "\t"), fc.constantFrom("\n", "\r\n"), (rows, sep, eol) => {
        // Rows of blank cells are dropped by design, so keep every row non-blank.
        const kept = rows.map((r, i) => (r.some((c) => c.trim() !== "") ? r : [`r${i}`, ...r.slice(1)]));
        const text = kept.map((r) => r.map((c) => `"${c.replaceAll('"', '""')}"`).join(sep)).join(eol);
        expect(parseCsv(text, sep)).toEqual(kept);
        // Each row starts one line after the previous one's last line break.
        const breaks = (row: string[]) =>
          row.reduce((n, cell) => n + (cell.match(/\r\n|\r|\n/g)?.length ?? 0), 0);
        const expected = kept.map((_, i) => 1 + i + kept.slice(0, i).reduce((n, r) => n + breaks(r), 0));
        expect(readCsvTable(text, sep).lines).toEqual(expected);
      }),
    );
  });
});

describe("file lines", () => {
  it("numbers each row by the line it starts on, counting quoted line breaks and blank lines", () => {
    const text = [
      "Date,Memo,Amount",
      '2024-01-01,"two-line',
      'memo",1',
      "",
      "2024-01-02,after the blank line,2",
      '2024-01-03,"a\r\nb\rc",3',
      "2024-01-04,last,4",
    ].join("\r\n");
    const table = readCsvTable(text, ",");
    expect(table.rows.map((r) => r[2])).toEqual(["Amount", "1", "2", "3", "4"]);
    expect(table.lines).toEqual([1, 2, 5, 6, 9]);
  });

  it.each([
    ["a quote inside unquoted text", 'a,b\n"x\ny",1\n1,x"y', "Invalid CSV quote", 4],
    ["text after a closed quote", 'a,b\n\n1,"x"y', "Unexpected text after a quoted field", 3],
    ["an unfinished quote, at its opening", 'a,b\n1,2\n1,"x\n\n', "A quoted CSV field is unfinished", 3],
    ["the first ragged row", 'a,b\n"1\n",2\n1,2,3', "All rows must have the same number of columns", 4],
    ["too many rows", `a\n${"1\n".repeat(1001)}`, "Choose at most 1,000 rows", undefined],
  ])("reports %s with its own message and line", (_name, text, message, line) => {
    const error = (() => {
      try {
        readCsvTable(text, ",");
      } catch (caught) {
        return caught;
      }
    })();
    expect(error).toBeInstanceOf(CsvReadError);
    expect(error).toMatchObject({ message, line });
  });
});

// The statement reader with a layout: rows keep the file line they start on, a
// header may sit below a few lines of account details, a file may have no header,
// and an empty column left by a separator at the end of every line can be dropped.
// With the default layout the rows are exactly those of `parseCsv`.

import { CSV_MAX_CHARS, isCsvSeparator } from "./csv-reader";

export interface CsvRecord {
  cells: string[];
  /** The file line the record starts on (1-based). */
  line: number;
}

export interface CsvLayout {
  /** Index, among the non-blank records, of the header row (or of the first transaction without one). */
  headerRow: number;
  hasHeader: boolean;
  /** Drop a blank last cell from rows one cell longer than the header. */
  dropEmptyLast: boolean;
}

export const DEFAULT_LAYOUT: Readonly<CsvLayout> = { headerRow: 0, hasHeader: true, dropEmptyLast: false };

export interface CsvTable {
  /** The header first, then the data rows, all as long as the header. */
  rows: string[][];
  /** The file line of each row of `rows`; a synthetic header has line 0. */
  lines: number[];
}

const MAX_DATA_ROWS = 1_000;

function atLine(message: string, line: number): Error {
  return new Error(`${message} (line ${line})`);
}

/** Every non-blank record of the text with its starting line; no width or row checks. */
export function readCsvRecords(text: string, separator: string): CsvRecord[] {
  if (text.length > CSV_MAX_CHARS) throw new Error("Choose a CSV smaller than 1 MB");
  if (!isCsvSeparator(separator)) throw new Error("Invalid separator");
  const records: CsvRecord[] = [];
  let field = "";
  let row: string[] = [];
  let inQuotes = false;
  let afterClose = false;
  let line = 1;
  let rowStart = 1;
  let quoteStart = 1;

  const endField = (): void => {
    row.push(field);
    field = "";
    afterClose = false;
  };
  const endRow = (): void => {
    endField();
    if (row.some((cell) => cell.trim() !== "")) records.push({ cells: row, line: rowStart });
    row = [];
  };

  const n = text.length;
  for (let i = text.startsWith("\uFEFF") ? 1 : 0; i < n; i++) {
    const ch = text[i] as string;
    if (inQuotes) {
      if (ch === '"') {
        if (text[i + 1] === '"') {
          field += '"';
          i++;
        } else {
          inQuotes = false;
          afterClose = true;
        }
      } else {
        if (ch === "\n" || (ch === "\r" && text[i + 1] !== "\n")) line++;
        field += ch;
      }
      continue;
    }
    if (ch === separator) {
      endField();
    } else if (ch === "\n" || ch === "\r") {
      if (ch === "\r" && text[i + 1] === "\n") i++;
      endRow();
      line++;
      rowStart = line;
    } else if (ch === '"' && field === "" && !afterClose) {
      inQuotes = true;
      quoteStart = line;
    } else if (afterClose) {
      throw atLine("Unexpected text after a quoted field", line);
    } else if (ch === '"') {
      throw atLine("Invalid CSV quote", line);
    } else {
      field += ch;
    }
  }
  if (inQuotes) throw atLine("A quoted CSV field is unfinished", quoteStart);
  endRow();
  return records;
}

/** Reads the text with the separator and layout into a header and data rows. */
export function readCsvTable(text: string, separator: string, layout: CsvLayout = DEFAULT_LAYOUT): CsvTable {
  const records = readCsvRecords(text, separator).slice(Math.max(0, layout.headerRow));
  const first = records[0];
  let header: CsvRecord;
  let data: CsvRecord[];
  if (layout.hasHeader || !first) {
    header = first ?? { cells: [], line: 0 };
    data = records.slice(1);
  } else {
    const width = first.cells.length - (layout.dropEmptyLast && isBlank(first.cells.at(-1)) ? 1 : 0);
    header = { cells: new Array<string>(Math.max(1, width)).fill(""), line: 0 };
    data = records;
  }
  if (data.length > MAX_DATA_ROWS) throw new Error("Choose at most 1,000 rows");
  if (data.length < 1) throw new Error("Include a header and at least one transaction");

  const headerCells = [...header.cells];
  const lead = headerCells[0];
  if (lead !== undefined && lead.startsWith("\uFEFF")) headerCells[0] = lead.slice(1);
  if (layout.dropEmptyLast && headerCells.length > 1 && isBlank(headerCells.at(-1))) headerCells.pop();
  const width = headerCells.length;

  const rows: string[][] = [headerCells];
  const lines: number[] = [header.line];
  for (const record of data) {
    let cells = record.cells;
    if (layout.dropEmptyLast && cells.length === width + 1 && isBlank(cells.at(-1)))
      cells = cells.slice(0, -1);
    if (cells.length !== width) throw atLine("All rows must have the same number of columns", record.line);
    rows.push(cells);
    lines.push(record.line);
  }
  return { rows, lines };
}

function isBlank(cell: string | undefined): boolean {
  return cell === undefined || cell.trim() === "";
}

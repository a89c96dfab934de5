// The statement reader with a layout: rows keep the file line they start on, a
// header may sit below a few lines of account details, a file may have no header,
// and an empty column left by a separator at the end of every line can be dropped.
// With the default layout the rows are exactly those of `parseCsv`; failures name
// their line in the message. A synthetic header has line 0.

import { CSV_MAX_ROWS, CsvReadError, csvRecordSteps, type CsvRecord, type CsvTable } from "./csv-reader";

export type { CsvRecord, CsvTable };

export interface CsvLayout {
  /** Index, among the non-blank records, of the header row (or of the first transaction without one). */
  headerRow: number;
  hasHeader: boolean;
  /** Drop a blank last cell from rows one cell longer than the header. */
  dropEmptyLast: boolean;
  /** Rows of another width than the header become invalid rows instead of failing the whole file. */
  unevenRows?: boolean;
  /** A quote inside unquoted text (`Grocery "Fresh"`) is kept as a character. */
  bareQuotes?: boolean;
}

export const DEFAULT_LAYOUT: Readonly<CsvLayout> = { headerRow: 0, hasHeader: true, dropEmptyLast: false };

const MAX_DATA_ROWS = CSV_MAX_ROWS - 1;

function atLine(message: string, line: number): Error {
  return new Error(`${message} (line ${line})`);
}

/** A reader failure as the CSV review shows it: the line, where there is one, ends the message. */
function withLine(error: CsvReadError): Error {
  return error.line === undefined ? new Error(error.message) : atLine(error.message, error.line);
}

// The records of the last text read, per separator: detection reads the text with every
// separator and the panel reads it again with the one chosen, so each read is done once.
// A reading that failed keeps its error, so asking again fails the same way at once.
// The records are shared between callers and never changed.
type Reading = { records: CsvRecord[] } | { error: Error };
let lastRead: { text: string; bySeparator: Map<string, Reading> } | null = null;

function readingKey(separator: string, bareQuotes: boolean): string {
  return bareQuotes ? `${separator}"` : separator;
}

function known(text: string, key: string): Reading | undefined {
  if (lastRead?.text !== text) lastRead = { text, bySeparator: new Map() };
  return lastRead.bySeparator.get(key);
}

/** Keeps the reading; another text read meanwhile gives up its place to this one. */
function keep(text: string, key: string, reading: Reading): void {
  if (lastRead?.text !== text) lastRead = { text, bySeparator: new Map() };
  lastRead.bySeparator.set(key, reading);
}

function answer(reading: Reading): CsvRecord[] {
  if ("error" in reading) throw reading.error;
  return reading.records;
}

/**
 * `readBankRecords` a slice at a time: `step` reads while `more()` says so and answers
 * the records once read (kept for the next `readBankRecords` of the same text), else
 * null; it throws what `readBankRecords` throws.
 */
export function startBankRecordsRead(
  text: string,
  separator: string,
  bareQuotes = false,
): { step: (more: () => boolean) => CsvRecord[] | null } {
  const key = readingKey(separator, bareQuotes);
  let steps: Generator<undefined, CsvRecord[], undefined> | null = null;
  return {
    step: (more) => {
      const done = known(text, key);
      if (done) return answer(done);
      steps ??= csvRecordSteps(text, separator, Infinity, bareQuotes);
      let reading: Reading | null = null;
      try {
        do {
          const next = steps.next();
          if (next.done) reading = { records: next.value };
        } while (reading === null && more());
      } catch (error) {
        if (!(error instanceof CsvReadError)) throw error;
        reading = { error: withLine(error) };
      }
      if (reading === null) return null;
      keep(text, key, reading);
      return answer(reading);
    },
  };
}

/** Every non-blank record of the text with its starting line; no width or row checks. */
export function readBankRecords(text: string, separator: string, bareQuotes = false): CsvRecord[] {
  const read = startBankRecordsRead(text, separator, bareQuotes);
  return read.step(() => true) as CsvRecord[];
}

/** Reads the text with the separator and layout into a header and data rows. */
export function readBankTable(text: string, separator: string, layout: CsvLayout = DEFAULT_LAYOUT): CsvTable {
  const records = readBankRecords(text, separator, layout.bareQuotes === true).slice(
    Math.max(0, layout.headerRow),
  );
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
  const problems: string[] = [""];
  let uneven = false;
  for (const record of data) {
    let cells = record.cells;
    if (layout.dropEmptyLast && cells.length === width + 1 && isBlank(cells.at(-1)))
      cells = cells.slice(0, -1);
    let problem = "";
    if (cells.length !== width && !layout.unevenRows)
      throw atLine("All rows must have the same number of columns", record.line);
    if (cells.length !== width) {
      // One malformed row is that row's problem: the rows around it still read.
      problem = unevenRowMessage(cells.length, width);
      cells =
        cells.length > width
          ? cells.slice(0, width)
          : [...cells, ...new Array<string>(width - cells.length).fill("")];
      uneven = true;
    }
    rows.push(cells);
    lines.push(record.line);
    problems.push(problem);
  }
  return uneven ? { rows, lines, problems } : { rows, lines };
}

export function unevenRowMessage(fields: number, width: number): string {
  const noun = (n: number) => `${n.toLocaleString("en-US")} ${n === 1 ? "field" : "fields"}`;
  return `This row has ${noun(fields)} where the header has ${width.toLocaleString("en-US")}`;
}

function isBlank(cell: string | undefined): boolean {
  return cell === undefined || cell.trim() === "";
}

// CSV reader shared by the statement import and the statement matching.
// The separator is always the user's choice: the reader never sniffs it.

export type CsvSeparator = "," | ";" | "\t" | "|";

/** The separators of bank files; the plain reader (`parseCsv`) and plain saved mappings take the first three. */
export const CSV_SEPARATORS: readonly CsvSeparator[] = [",", ";", "\t", "|"];

export const CSV_MAX_CHARS = 1_000_000;
/** A header plus 1,000 data rows. */
export const CSV_MAX_ROWS = 1_001;

export function isCsvSeparator(value: unknown): value is CsvSeparator {
  return isPlainSeparator(value) || value === "|";
}

/** Comma, semicolon or tab: the separators of the plain reader and of plain saved mappings. */
export function isPlainSeparator(value: unknown): value is "," | ";" | "\t" {
  return value === "," || value === ";" || value === "\t";
}

/** A reader failure; `line` is the file line it concerns (the first line is 1), where one does. */
export class CsvReadError extends Error {
  readonly line: number | undefined;
  constructor(message: string, line?: number) {
    super(message);
    this.name = "CsvReadError";
    this.line = line;
  }
}

export interface CsvTable {
  /** Rows of raw cells, the header first. */
  rows: string[][];
  /** The file line on which each row starts (1 for a header on the first line); quoted line breaks and blank lines count. */
  lines: number[];
  /** Per row (the header first): why the row cannot be read, or "" (statement readers, uneven rows). */
  problems?: string[];
}

export interface CsvRecord {
  cells: string[];
  /** The file line the record starts on (1-based); quoted line breaks and blank lines count. */
  line: number;
}

/**
 * Every non-blank record of the text with the line it starts on, cells raw and
 * rows of any width. Fails once more than `maxRecords` records are read. With `bareQuotes`
 * (bank files only), a quote inside unquoted text is kept as a character.
 */
export function readCsvRecords(
  text: string,
  separator: string,
  maxRecords = Infinity,
  bareQuotes = false,
): CsvRecord[] {
  const steps = csvRecordSteps(text, separator, maxRecords, bareQuotes);
  for (;;) {
    const next = steps.next();
    if (next.done) return next.value;
  }
}

/** Records read between two pauses of `csvRecordSteps`. */
const RECORDS_PER_STEP = 64;

/**
 * `readCsvRecords` as steps: it pauses after every few records, so a page can read a
 * file of nearly 1 MB over several tasks.
 */
export function* csvRecordSteps(
  text: string,
  separator: string,
  maxRecords = Infinity,
  bareQuotes = false,
): Generator<undefined, CsvRecord[], undefined> {
  if (text.length > CSV_MAX_CHARS) throw new CsvReadError("Choose a CSV smaller than 1 MB");
  if (!isCsvSeparator(separator)) throw new CsvReadError("Invalid separator");

  const records: CsvRecord[] = [];
  let field = "";
  let row: string[] = [];
  let inQuotes = false;
  let afterClose = false;
  // A row is numbered by the line it starts on; a quoted line break moves `line` on too.
  let line = 1;
  let rowLine = 1;
  let quoteLine = 1;

  const endField = (): void => {
    row.push(field);
    field = "";
    afterClose = false;
  };
  const endRow = (): void => {
    endField();
    if (row.some((cell) => cell.trim() !== "")) {
      records.push({ cells: row, line: rowLine });
      if (records.length > maxRecords) throw new CsvReadError("Choose at most 1,000 rows");
    }
    row = [];
  };

  const n = text.length;
  let pauseAt = RECORDS_PER_STEP;
  // A leading byte order mark is not part of the first cell; skipping it here also
  // lets a file that starts with a quoted header be read.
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
      } else if (ch === "\n" || ch === "\r") {
        field += ch;
        if (ch === "\n" || (ch === "\r" && text[i + 1] !== "\n")) line++;
      } else {
        // A run of plain characters is added in one piece: a field built a character at a
        // time is a long chain of pieces that every later use of it must join first.
        const end = runEnd(text, i + 1, '"', '"');
        field += text.slice(i, end);
        i = end - 1;
      }
      continue;
    }
    if (ch === separator) {
      endField();
    } else if (ch === "\n" || ch === "\r") {
      if (ch === "\r" && text[i + 1] === "\n") i++;
      endRow();
      line++;
      rowLine = line;
      if (records.length >= pauseAt) {
        pauseAt = records.length + RECORDS_PER_STEP;
        yield;
      }
    } else if (ch === '"' && field === "" && !afterClose) {
      inQuotes = true;
      quoteLine = line;
    } else if (afterClose) {
      throw new CsvReadError("Unexpected text after a quoted field", line);
    } else if (ch === '"' && !bareQuotes) {
      throw new CsvReadError("Invalid CSV quote", line);
    } else {
      const end = runEnd(text, i + 1, separator, '"');
      field += text.slice(i, end);
      i = end - 1;
    }
  }
  if (inQuotes) throw new CsvReadError("A quoted CSV field is unfinished", quoteLine);
  endRow();
  return records;
}

/** Where the run of characters from `from` ends: at a line break, `a`, `b` or the text's end. */
function runEnd(text: string, from: number, a: string, b: string): number {
  let j = from;
  for (const n = text.length; j < n; j++) {
    const c = text[j];
    if (c === a || c === b || c === "\n" || c === "\r") break;
  }
  return j;
}

/**
 * Reads CSV text into rows of raw (untrimmed) cells, every row as long as
 * the header. Rows whose cells are all blank are dropped and do not count
 * toward the row limit.
 */
export function parseCsv(text: string, separator: string): string[][] {
  return readCsvTable(text, separator).rows;
}

/** `parseCsv` with the file line on which each row starts. */
export function readCsvTable(text: string, separator: string): CsvTable {
  if (text.length <= CSV_MAX_CHARS && !isPlainSeparator(separator))
    throw new CsvReadError("Invalid separator");
  const records = readCsvRecords(text, separator, CSV_MAX_ROWS);
  if (records.length < 2) throw new CsvReadError("Include a header and at least one transaction");
  const rows = records.map((record) => record.cells);
  const lines = records.map((record) => record.line);
  const header = rows[0] as string[];
  const first = header[0];
  if (first !== undefined && first.startsWith("\uFEFF")) header[0] = first.slice(1);
  const width = header.length;
  rows.forEach((r, index) => {
    if (r.length !== width)
      throw new CsvReadError("All rows must have the same number of columns", lines[index]);
  });
  return { rows, lines };
}

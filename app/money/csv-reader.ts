// CSV reader shared by the statement import and the statement matching.
// The separator is always the user's choice: the reader never sniffs it.

export type CsvSeparator = "," | ";" | "\t";

export const CSV_SEPARATORS: readonly CsvSeparator[] = [",", ";", "\t"];

export const CSV_MAX_CHARS = 1_000_000;
/** A header plus 1,000 data rows. */
export const CSV_MAX_ROWS = 1_001;

export function isCsvSeparator(value: unknown): value is CsvSeparator {
  return value === "," || value === ";" || value === "\t";
}

/**
 * Reads CSV text into rows of raw (untrimmed) cells, every row as long as
 * the header. Rows whose cells are all blank are dropped and do not count
 * toward the row limit.
 */
export function parseCsv(text: string, separator: string): string[][] {
  if (text.length > CSV_MAX_CHARS) throw new Error("Choose a CSV smaller than 1 MB");
  if (!isCsvSeparator(separator)) throw new Error("Invalid separator");

  const rows: string[][] = [];
  let field = "";
  let row: string[] = [];
  let inQuotes = false;
  let afterClose = false;

  const endField = (): void => {
    row.push(field);
    field = "";
    afterClose = false;
  };
  const endRow = (): void => {
    endField();
    if (row.some((cell) => cell.trim() !== "")) {
      rows.push(row);
      if (rows.length > CSV_MAX_ROWS) throw new Error("Choose at most 1,000 rows");
    }
    row = [];
  };

  const n = text.length;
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
      } else {
        field += ch;
      }
      continue;
    }
    if (ch === separator) {
      endField();
    } else if (ch === "\n" || ch === "\r") {
      if (ch === "\r" && text[i + 1] === "\n") i++;
      endRow();
    } else if (ch === '"' && field === "" && !afterClose) {
      inQuotes = true;
    } else if (afterClose) {
      throw new Error("Unexpected text after a quoted field");
    } else if (ch === '"') {
      throw new Error("Invalid CSV quote");
    } else {
      field += ch;
    }
  }
  if (inQuotes) throw new Error("A quoted CSV field is unfinished");
  endRow();

  if (rows.length < 2) throw new Error("Include a header and at least one transaction");
  const header = rows[0] as string[];
  const first = header[0];
  if (first !== undefined && first.startsWith("\uFEFF")) header[0] = first.slice(1);
  const width = header.length;
  for (const r of rows) {
    if (r.length !== width) throw new Error("All rows must have the same number of columns");
  }
  return rows;
}

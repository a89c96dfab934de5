// Spreadsheet programs run a cell that starts with "=", "+", "-", "@", a tab or a
// carriage return as a formula, and transaction texts come from outside (a payment
// reference is chosen by whoever pays). The export writes such a text cell behind one
// apostrophe, which spreadsheets show as plain text; the import drops exactly that one.
//
//   protectCsvText("=HYPERLINK(x)")  // "'=HYPERLINK(x)"
//   unprotectCsvText("'=HYPERLINK(x)")  // "=HYPERLINK(x)"

/** Zero or more apostrophes, then a formula trigger: the values the export protects. */
const NEEDS_PROTECTION = /^'*[=+\-@\t\r]/;
/** What a protected value looks like in a file: at least one apostrophe, then a trigger. */
const PROTECTED = /^'+[=+\-@\t\r]/;

/**
 * The export form of a text cell. A value that already starts with apostrophes before a
 * trigger gets one more, so the import's single drop gives it back unchanged.
 */
export function protectCsvText(value: string): string {
  return NEEDS_PROTECTION.test(value) ? `'${value}` : value;
}

/** The import side: drops the one apostrophe the export added; any other cell stays as it is. */
export function unprotectCsvText(cell: string): string {
  return PROTECTED.test(cell) ? cell.slice(1) : cell;
}

// The CSV review panel's state and its transitions, without React or the browser:
// empty → text loaded → parsed → reviewed → importing → closed.

import { isCurrency, type Currency } from "../../money/amounts";
import { DEFAULT_BANK_OPTIONS, type CsvAmountMode, type CsvBankOptions } from "../../money/csv/csv-bank-rows";
import {
  DEFAULT_CSV_SETTINGS,
  guessColumnMap,
  type CsvColumnMap,
  type CsvDateFormat,
  type CsvDecimal,
  type CsvField,
  type CsvImportSettings,
} from "../../money/csv/csv-columns";
import type { DetectedFormat } from "../../money/csv/csv-detect";
import { decodeCsvBytes, detectEncoding, type CsvEncoding } from "../../money/csv/csv-encoding";
import type { SavedCsvMapping } from "../../money/csv/csv-mapping-bank";
import { CSV_MAX_CHARS, type CsvSeparator } from "../../money/csv/csv-reader";
import { applyReviewSuggestion, setRowSelected, type ReviewRow } from "../../money/csv/csv-review";
import { readBankTable, type CsvLayout, type CsvTable } from "../../money/csv/csv-table";
import { messageOf } from "../../store/engine/op-error";
import {
  recogniseFormat,
  statementSummary,
  statementTable,
  type StatementTable,
} from "../../money/statements/statement-read";
import type { StatementFile, StatementFormat } from "../../money/statements/statement-types";
import {
  bankAccountKey,
  csvPreambleAccount,
  type AccountMemory,
} from "../../money/statements/account-memory";

export const CSV_FILE_MAX_BYTES = 1_000_000;
export const CSV_TOO_BIG = "Choose a CSV smaller than 1 MB";

export interface CsvPanelState {
  text: string;
  fileName: string;
  /** The chosen file's bytes while its text came from them, so another encoding can be tried. */
  bytes: Uint8Array | null;
  /** Set when the file's bytes are not valid UTF-8: the "Encoding" select is offered. */
  encodingChoice: boolean;
  settings: CsvImportSettings;
  bank: CsvBankOptions;
  table: CsvTable | null;
  map: CsvColumnMap;
  detected: DetectedFormat | null;
  /** Detection of the text just read is still to run (it runs a moment after reading). */
  detecting: boolean;
  /** Pasted text changed since it was last read: nothing is read from it until the person asks. */
  unread: boolean;
  review: ReviewRow[] | null;
  error: string;
  /** The line telling what a settings action did ("Detected settings applied. …"). */
  notice: string;
  busy: boolean;
  /** The statement read from an OFX, QIF, CAMT.053 or MT940 file, or null for CSV. */
  statement: StatementFile | null;
  /** Which of the statement's accounts is reviewed. */
  statementAccount: number;
  /** That account laid out as the review's table, with the rows' problems and bank ids. */
  statementRows: StatementTable | null;
  /** The person's account chosen for each of the statement's accounts, by index, in this panel. */
  statementTargets: Readonly<Record<number, string>>;
  /** Where the rows of each bank account went last time (from the vault's preferences). */
  accountMemory: AccountMemory;
  /** A statement being read in slices; the panel shows what it had until it is read. */
  pendingStatement: PendingStatement | null;
  /** A CSV file being read in slices, likewise. */
  pendingCsv: PendingCsv | null;
  /** The bank account a CSV file names above its header (an IBAN), or "". */
  csvBankAccount: string;
}

/** A statement text waiting for its reader, with what the panel takes over once it is read. */
export interface PendingStatement {
  text: string;
  format: StatementFormat;
  name: string;
  /** The file's bytes, or null for pasted text. */
  bytes: Uint8Array | null;
  encoding: CsvEncoding;
  /** Whether the Encoding select is offered (a file that is not UTF-8). */
  encodingChoice: boolean;
}

/** A CSV text waiting to be read with the separator the panel will read it with. */
export interface PendingCsv extends Omit<PendingStatement, "format"> {
  separator: string;
  bareQuotes: boolean;
}

export function initialPanelState(): CsvPanelState {
  return {
    text: "",
    fileName: "",
    bytes: null,
    encodingChoice: false,
    settings: { ...DEFAULT_CSV_SETTINGS },
    bank: { ...DEFAULT_BANK_OPTIONS },
    table: null,
    map: guessColumnMap([]),
    detected: null,
    detecting: false,
    unread: false,
    review: null,
    error: "",
    notice: "",
    busy: false,
    statement: null,
    statementAccount: 0,
    statementRows: null,
    statementTargets: {},
    accountMemory: {},
    pendingStatement: null,
    pendingCsv: null,
    csvBankAccount: "",
  };
}

export type SettingPatch = Partial<{
  dateFormat: CsvDateFormat;
  decimal: CsvDecimal;
  currency: Currency;
  account: string;
}>;

export type BankPatch = Partial<
  Pick<CsvBankOptions, "bankDates" | "bankAmounts" | "shortenDescriptions" | "debit" | "credit">
>;

export type PanelAction =
  | { type: "file-too-big" }
  | { type: "file-failed"; message: string }
  | { type: "file-read"; name: string; bytes: Uint8Array }
  | { type: "paste-changed"; text: string }
  | { type: "paste-read" }
  | { type: "encoding"; encoding: CsvEncoding }
  | { type: "separator"; separator: CsvSeparator }
  | { type: "setting"; patch: SettingPatch }
  | { type: "amount-mode"; mode: CsvAmountMode }
  | { type: "layout"; patch: Partial<CsvLayout> }
  | { type: "bank"; patch: BankPatch }
  | { type: "column"; field: CsvField; index: number }
  | { type: "description-column"; index: number; joined: boolean }
  | { type: "detected"; text: string; encoding: CsvEncoding; found: DetectedFormat }
  | { type: "use-detected" }
  | { type: "statement-account"; index: number }
  | { type: "account-memory"; memory: AccountMemory }
  | { type: "statement-read"; pending: PendingStatement; file: StatementFile }
  | { type: "statement-failed"; pending: PendingStatement; message: string }
  /** The pending CSV text's records are read (or failed): the panel takes it over. */
  | { type: "csv-read"; pending: PendingCsv }
  | { type: "apply-mapping"; saved: SavedCsvMapping }
  | { type: "reviewed"; rows: ReviewRow[]; basis: ReviewBasis }
  | { type: "select-row"; index: number; selected: boolean }
  | { type: "use-suggestion"; index: number }
  /** Every row's suggestion at once, as if each "Use …" had been pressed. */
  | { type: "use-all-suggestions" }
  | { type: "import-started" }
  | { type: "import-failed"; message: string }
  | { type: "error"; message: string }
  | { type: "clear" };

/** Reads the text with the current separator and layout; the column map is guessed afresh. */
function read(state: CsvPanelState): CsvPanelState {
  if (state.statement) return readStatementAccount(state, state.statement, state.statementAccount);
  try {
    const table = readBankTable(state.text, state.settings.separator, state.bank.layout);
    // Columns joined into the description belong to the column map guessed afresh below.
    const { descriptionColumns: _dropped, ...bank } = state.bank;
    return {
      ...state,
      bank,
      table,
      unread: false,
      map: guessColumnMap(table.rows[0] ?? []),
      review: null,
      error: "",
    };
  } catch (error) {
    return { ...state, table: null, unread: false, review: null, error: `Error: ${messageOf(error)}` };
  }
}

/** One account of a statement file as the table to review, with its settings applied at once. */
function readStatementAccount(state: CsvPanelState, file: StatementFile, index: number): CsvPanelState {
  const found = statementTable(file, index);
  const account = file.accounts[index] ?? file.accounts[0];
  const code = account?.currency.toUpperCase() ?? "";
  const settings: CsvImportSettings = {
    ...DEFAULT_CSV_SETTINGS,
    account: targetAccount(state, file, index),
    currency: isCurrency(code) ? code : state.settings.currency,
    dateFormat: found.dateFormat,
  };
  const bank: CsvBankOptions = { ...DEFAULT_BANK_OPTIONS, encoding: state.bank.encoding };
  const map = found.map;
  const detected: DetectedFormat = {
    settings,
    map,
    options: bank,
    headerLine: 0,
    foreignCurrency: null,
    currencySeen: isCurrency(code),
    problems: [],
    summary: statementSummary(file, index, found),
  };
  return {
    ...state,
    statement: file,
    statementAccount: index,
    statementRows: found,
    table: found.table,
    unread: false,
    settings,
    bank,
    map,
    detected,
    detecting: false,
    review: null,
    error: "",
  };
}

/**
 * The person's account the rows of the file's account `index` go to: the one chosen for it
 * in this panel, else the one its rows went to last time. Another account of the same file
 * starts with none rather than the account chosen for the first.
 */
function targetAccount(state: CsvPanelState, file: StatementFile, index: number): string {
  const sameFile = state.statement === file;
  if (sameFile && index === state.statementAccount) return state.settings.account;
  const chosen = state.statementTargets[index];
  if (chosen !== undefined) return chosen;
  const account = file.accounts[index];
  const remembered = account ? state.accountMemory[bankAccountKey(account)] : undefined;
  if (remembered !== undefined) return remembered;
  return sameFile ? "" : state.settings.account;
}

/**
 * A chosen file's bytes: a statement format is read by its reader, anything else as CSV,
 * both in slices; the panel keeps what it shows until then.
 */
function readFile(
  state: CsvPanelState,
  name: string,
  bytes: Uint8Array,
  encoding: CsvEncoding,
  encodingChoice = state.encodingChoice,
): CsvPanelState {
  const text = decodeCsvBytes(bytes, encoding);
  const format = recogniseFormat(text);
  if (format !== null) {
    return {
      ...state,
      pendingCsv: null,
      pendingStatement: { text, format, name, bytes, encoding, encodingChoice },
    };
  }
  const separator = state.settings.separator;
  const bareQuotes = state.bank.layout.bareQuotes === true;
  return {
    ...state,
    pendingStatement: null,
    pendingCsv: { text, name, bytes, encoding, encodingChoice, separator, bareQuotes },
  };
}

/** The panel holding a newly read text, with nothing left of the previous one's statement. */
function withText(
  state: CsvPanelState,
  next: Pick<PendingStatement, "text" | "name" | "bytes" | "encoding" | "encodingChoice">,
): CsvPanelState {
  return {
    ...state,
    text: next.text,
    fileName: next.name,
    bytes: next.bytes,
    encodingChoice: next.encodingChoice,
    bank: { ...state.bank, encoding: next.encoding },
    notice: "",
    statement: null,
    statementRows: null,
    statementAccount: 0,
    statementTargets: {},
    pendingStatement: null,
    pendingCsv: null,
    csvBankAccount: "",
  };
}

// Detection reads the whole text several times over; it runs after the reading, in
// pieces of its own (`startDetection`), and comes back as "detected".
function detectLater(state: CsvPanelState): CsvPanelState {
  return { ...state, detected: null, detecting: state.text.trim() !== "" };
}

/** What a review was built from; a review built from anything else is dropped. */
export type ReviewBasis = Pick<CsvPanelState, "table" | "map" | "settings" | "bank">;

export function reviewBasis(state: ReviewBasis): ReviewBasis {
  return { table: state.table, map: state.map, settings: state.settings, bank: state.bank };
}

export function sameBasis(a: ReviewBasis, b: ReviewBasis): boolean {
  return a.table === b.table && a.map === b.map && a.settings === b.settings && a.bank === b.bank;
}

/** The amount choice shown under "Amounts represent". */
export function amountMode(state: Pick<CsvPanelState, "settings" | "bank">): CsvAmountMode {
  if (state.bank.debitCredit) return "DebitCredit";
  return state.bank.positiveExpenses ? "PositiveExpenses" : state.settings.direction;
}

export function panelReducer(state: CsvPanelState, action: PanelAction): CsvPanelState {
  switch (action.type) {
    case "file-too-big":
      return { ...state, error: CSV_TOO_BIG };
    case "file-failed":
      return { ...state, error: `Error: ${action.message}` };
    case "file-read": {
      const encoding = detectEncoding(action.bytes);
      return readFile(state, action.name, action.bytes, encoding, encoding !== "utf-8");
    }
    case "paste-changed":
      // A paste over the limit is refused whole (the text area has no cap that would cut it).
      if (action.text.length > CSV_MAX_CHARS) return { ...state, error: CSV_TOO_BIG };
      return {
        ...state,
        error: "",
        text: action.text,
        bytes: null,
        encodingChoice: false,
        table: null,
        unread: true,
        review: null,
        detected: null,
        detecting: false,
        bank: { ...state.bank, encoding: "utf-8" },
        statement: null,
        statementRows: null,
        statementAccount: 0,
        statementTargets: {},
        pendingStatement: null,
        pendingCsv: null,
        csvBankAccount: "",
      };
    case "paste-read": {
      // Pasted text is recognised from its content too: an OFX, QIF, CAMT.053 or MT940 statement.
      const format = recogniseFormat(state.text);
      if (format === null)
        return detectLater(read({ ...state, notice: "", pendingStatement: null, pendingCsv: null }));
      const pending: PendingStatement = {
        text: state.text,
        format,
        name: state.fileName,
        bytes: null,
        encoding: state.bank.encoding,
        encodingChoice: false,
      };
      return { ...state, pendingStatement: pending, pendingCsv: null };
    }
    case "statement-read":
      if (state.pendingStatement !== action.pending) return state;
      return readStatementAccount(withText(state, action.pending), action.file, 0);
    case "csv-read":
      if (state.pendingCsv !== action.pending) return state;
      return detectLater(read(withText(state, action.pending)));
    case "statement-failed":
      if (state.pendingStatement !== action.pending) return state;
      // A file that cannot be read changes nothing the panel holds; pasted text is left unread.
      if (action.pending.bytes !== null) return { ...state, pendingStatement: null, error: action.message };
      return {
        ...state,
        pendingStatement: null,
        table: null,
        unread: false,
        review: null,
        error: action.message,
      };
    case "encoding": {
      if (!state.bytes) return state;
      return readFile(state, state.fileName, state.bytes, action.encoding);
    }
    case "separator":
      return read({ ...state, settings: { ...state.settings, separator: action.separator } });
    case "layout":
      return read({ ...state, bank: { ...state.bank, layout: { ...state.bank.layout, ...action.patch } } });
    case "setting": {
      const account = action.patch.account;
      const statementTargets =
        state.statement && account !== undefined
          ? { ...state.statementTargets, [state.statementAccount]: account }
          : state.statementTargets;
      return { ...state, settings: { ...state.settings, ...action.patch }, statementTargets, review: null };
    }
    case "account-memory":
      return { ...state, accountMemory: action.memory };
    case "amount-mode":
      if (action.mode === "DebitCredit")
        return {
          ...state,
          bank: { ...state.bank, debitCredit: true, positiveExpenses: false },
          review: null,
        };
      if (action.mode === "PositiveExpenses") {
        return {
          ...state,
          settings: { ...state.settings, direction: "Signed" },
          bank: { ...state.bank, debitCredit: false, positiveExpenses: true },
          review: null,
        };
      }
      return {
        ...state,
        settings: { ...state.settings, direction: action.mode },
        bank: { ...state.bank, debitCredit: false, positiveExpenses: false },
        review: null,
      };
    case "bank":
      return { ...state, bank: { ...state.bank, ...action.patch }, review: null };
    case "column":
      return { ...state, map: { ...state.map, [action.field]: action.index }, review: null };
    case "description-column": {
      const { descriptionColumns: current = [], ...bank } = state.bank;
      const columns = current.filter((i) => i !== action.index);
      if (action.joined) columns.push(action.index);
      columns.sort((a, b) => a - b);
      return {
        ...state,
        bank: columns.length > 0 ? { ...bank, descriptionColumns: columns } : bank,
        review: null,
      };
    }
    case "detected": {
      if (!state.detecting || state.text !== action.text || state.bank.encoding !== action.encoding)
        return state;
      // A bank account named above the header goes where its last statement went, unless an
      // account is already chosen.
      const csvBankAccount = csvPreambleAccount(state.text, action.found.headerLine);
      const remembered = state.accountMemory[bankAccountKey({ name: csvBankAccount })];
      const next = { ...state, detected: action.found, detecting: false, csvBankAccount };
      return remembered !== undefined && state.settings.account === ""
        ? { ...next, settings: { ...state.settings, account: remembered }, review: null }
        : next;
    }
    case "statement-account":
      return state.statement ? readStatementAccount(state, state.statement, action.index) : state;
    case "use-detected": {
      const found = state.detected;
      if (!found) return state;
      if (state.statement) {
        const next = readStatementAccount(state, state.statement, state.statementAccount);
        return { ...next, notice: "Detected settings applied. Review every transaction before importing." };
      }
      const next = read({
        ...state,
        // A file that names no currency stays in the chosen account's (or the chosen) one.
        settings: {
          ...found.settings,
          account: state.settings.account,
          currency: found.currencySeen ? found.settings.currency : state.settings.currency,
        },
        bank: { ...found.options, encoding: state.bank.encoding },
      });
      if (!next.table) return next;
      const joined = found.options.descriptionColumns;
      return {
        ...next,
        bank: joined ? { ...next.bank, descriptionColumns: [...joined] } : next.bank,
        map: { ...found.map },
        notice: "Detected settings applied. Review every transaction before importing.",
      };
    }
    case "apply-mapping": {
      const { mapping, bank } = action.saved;
      const { descriptionColumns: _replaced, ...current } = state.bank;
      return {
        ...state,
        settings: {
          ...state.settings,
          dateFormat: mapping.dateFormat,
          decimal: mapping.decimal,
          currency: mapping.currency,
          account: mapping.account,
          direction: mapping.direction,
        },
        bank: {
          ...current,
          bankDates: bank.bankDates,
          bankAmounts: bank.bankAmounts,
          shortenDescriptions: bank.shortenDescriptions,
          debitCredit: bank.debitCredit,
          debit: bank.debit,
          credit: bank.credit,
          positiveExpenses: bank.positiveExpenses === true,
          ...(bank.descriptionColumns ? { descriptionColumns: [...bank.descriptionColumns] } : {}),
        },
        map: { ...mapping.map },
        review: null,
      };
    }
    case "reviewed":
      return sameBasis(action.basis, state) ? { ...state, review: action.rows, error: "" } : state;
    case "select-row":
      return state.review
        ? {
            ...state,
            review: replaceAt(state.review, action.index, (r) => setRowSelected(r, action.selected)),
          }
        : state;
    case "use-suggestion":
      return state.review
        ? { ...state, review: replaceAt(state.review, action.index, applyReviewSuggestion) }
        : state;
    case "use-all-suggestions":
      return state.review?.some((r) => r.suggestion !== undefined)
        ? { ...state, review: state.review.map(applyReviewSuggestion) }
        : state;
    case "import-started":
      return { ...state, busy: true, error: "" };
    case "import-failed":
      return { ...state, busy: false, error: action.message };
    case "error":
      return { ...state, error: action.message };
    case "clear":
      return { ...initialPanelState(), accountMemory: state.accountMemory };
  }
}

function replaceAt<T>(list: readonly T[], index: number, change: (item: T) => T): T[] {
  return list.map((item, i) => (i === index ? change(item) : item));
}

/** The header row of the parsed text, or null. */
export function headerOf(state: Pick<CsvPanelState, "table">): string[] | null {
  return state.table ? (state.table.rows[0] ?? null) : null;
}

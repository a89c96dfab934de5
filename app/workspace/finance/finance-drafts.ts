// The finance editor's drafts by kind, their labels, and what a save sends.
import type { AccountRow } from "../../money/accounts";
import { DEFAULT_CURRENCY_PREFS, type CurrencyPrefs } from "../../money/currencies";
import type {
  AccountData,
  FinanceData,
  RateData,
  ReconciliationData,
  RuleData,
  TransferData,
} from "../../money/finance-records";

/** The kinds the finance editor edits (rollover policies are edited on the budget screen). */
export type FinanceDraft = AccountData | TransferData | ReconciliationData | RuleData | RateData;
export type DraftKind = FinanceDraft["kind"];

/** A new record's draft; amounts are text as typed. */
export function newFinanceDraft(
  kind: DraftKind,
  accounts: readonly AccountRow[],
  today: string,
  currencies: CurrencyPrefs = DEFAULT_CURRENCY_PREFS,
): FinanceDraft {
  const first = accounts[0]?.record.id ?? "";
  const fallback = currencies.fallback;
  switch (kind) {
    case "account":
      return { kind, name: "", currency: fallback, date: today, opening: "0.00" };
    case "transfer":
      return {
        kind,
        from: first,
        to: accounts[1]?.record.id ?? "",
        date: today,
        sent: "",
        received: "",
        memo: "",
      };
    case "reconciliation":
      return { kind, account: first, date: today, observed: "", adjustment: "0.00", fingerprint: "" };
    case "rule":
      return {
        kind,
        payee: "",
        match: "Exact",
        direction: "Expense",
        currency: fallback,
        category: "",
        tags: "",
        enabled: true,
      };
    case "rate":
      // Into the default, from the first other currency (USD into EUR for the starting list).
      return {
        kind,
        from: currencies.list.find((c) => c !== fallback) ?? fallback,
        to: fallback,
        date: today,
        rate: "",
      };
  }
}

/**
 * A transfer draft after one change: between two accounts of one currency the
 * received amount follows the sent one for as long as it agreed with it (or was
 * empty); once the received amount is typed differently it is left alone.
 */
export function followSentAmount(
  before: TransferData,
  after: TransferData,
  accounts: readonly AccountRow[],
): TransferData {
  const currencyOf = (id: string) => accounts.find((a) => a.record.id === id)?.data.currency;
  const from = currencyOf(after.from);
  const sameCurrency = from !== undefined && from === currencyOf(after.to);
  const following = before.received === "" || before.received === before.sent;
  if (!sameCurrency || !following || after.received !== before.received) return after;
  return { ...after, received: after.sent };
}

/** An edit starts from a copy of the stored data; rollovers are not edited here. */
export function draftFromData(data: FinanceData): FinanceDraft | null {
  return data.kind === "rollover" ? null : { ...data };
}

const HEADINGS: Readonly<Record<DraftKind, string>> = {
  account: "Add an account",
  transfer: "Transfer money",
  reconciliation: "Reconcile a statement",
  rate: "Exchange rate",
  rule: "Category rule",
};

// A stored record's editor names the thing edited ("Edit account", not "Edit Add an account").
const EDIT_HEADINGS: Readonly<Record<DraftKind, string>> = {
  account: "Edit account",
  transfer: "Edit transfer",
  reconciliation: "Edit reconciliation",
  rate: "Edit exchange rate",
  rule: "Edit category rule",
};

export function editorHeading(kind: DraftKind, editing: boolean): string {
  return editing ? EDIT_HEADINGS[kind] : HEADINGS[kind];
}

export function saveLabel(kind: DraftKind): string {
  return kind === "reconciliation" ? "Save reconciliation" : "Save";
}

const AMOUNT_KEYS = ["opening", "sent", "received", "observed", "rate"] as const;

/** A typed amount as saved: trimmed, its first comma read as the decimal point. */
export function prepareDraftAmount(text: string): string {
  return text.trim().replace(",", ".");
}

/** The draft's amount fields prepared for the save operation. */
export function preparedDraft<D extends FinanceDraft>(draft: D): D {
  const out: Record<string, unknown> = { ...draft };
  for (const key of AMOUNT_KEYS) {
    const value = out[key];
    if (typeof value === "string") out[key] = prepareDraftAmount(value);
  }
  return out as D;
}

/** How an account reads in every list and select. */
export function accountLabel(account: { name: string; currency: string }): string {
  return `${account.name} \u00b7 ${account.currency}`;
}

/** The remove confirmation; only a transfer has two sides to mention. */
export function removeMessage(kind: DraftKind): string {
  return kind === "transfer"
    ? "Remove this transfer? Both sides of a transfer will be removed together."
    : `Remove this ${kind}?`;
}

export interface FinanceButtonState {
  /** Every edit and remove button of the screen. */
  edit: boolean;
  addAccount: boolean;
  transfer: boolean;
  reconcile: boolean;
  addRate: boolean;
  addRule: boolean;
}

/** Which of the screen's buttons are disabled (true) given the editor and the accounts. */
export function financeButtonsDisabled(
  editorOpen: boolean,
  busy: boolean,
  accountCount: number,
): FinanceButtonState {
  const blocked = editorOpen || busy;
  return {
    edit: blocked,
    addAccount: blocked,
    transfer: blocked || accountCount < 2,
    reconcile: blocked || accountCount < 1,
    addRate: blocked,
    addRule: blocked,
  };
}

/** The editor's save button: off while busy, and for a reconciliation until it has been compared. */
export function saveDisabled(kind: DraftKind, busy: boolean, compared: boolean): boolean {
  return busy || (kind === "reconciliation" && !compared);
}

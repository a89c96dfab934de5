// The finance editor's steps that read the ledger: comparing a statement, what a save sends,
// what the screen says after it, and each account card's checkpoint lines. Pure: the screens
// call these with the vault state's rows.
import type { AccountRow, FinanceRow } from "../../money/accounts";
import type { ReconciliationData } from "../../money/finance-records";
import {
  CHECKPOINT_STATUS_TEXT,
  checkpointStatus,
  compareStatement,
  reconciliationToSave,
  type Comparison,
  type LedgerView,
} from "../../money/reconciliation";
import type { TransactionRow } from "../../money/transactions";
import { shownDay } from "../../money/day-text";
import { preparedDraft, type FinanceDraft } from "./finance-drafts";

export const COMPARE_NEEDS = "Choose an account and enter a statement date and closing balance";
const COMPARE_AGAIN = "Compare the statement again before saving";

export type CompareResult =
  { ok: true; comparison: Comparison; draft: ReconciliationData } | { ok: false; error: string };

/** Compares a statement with the ledger; the draft then carries what a save must match. */
export function compareDraft(
  accounts: readonly AccountRow[],
  draft: ReconciliationData,
  ledger: LedgerView,
): CompareResult {
  const account = accounts.find((a) => a.record.id === draft.account);
  const comparison = account ? compareStatement(account, draft.date, draft.observed, ledger) : null;
  if (!comparison) return { ok: false, error: COMPARE_NEEDS };
  return {
    ok: true,
    comparison,
    draft: { ...draft, fingerprint: comparison.fingerprint, adjustment: comparison.adjustment },
  };
}

/**
 * What saving the draft stores. A reconciliation is compared again with the ledger as it is
 * now and must match the comparison the person saw (and approved, when it differs); throws
 * the message to show otherwise.
 */
export function draftToSave(
  draft: FinanceDraft,
  accounts: readonly AccountRow[],
  comparison: Comparison | null,
  approved: boolean,
  ledger: LedgerView,
): FinanceDraft {
  if (draft.kind !== "reconciliation") return preparedDraft(draft);
  const account = accounts.find((a) => a.record.id === draft.account);
  if (!account) throw new Error(COMPARE_AGAIN);
  const fresh = compareStatement(account, draft.date, draft.observed, ledger);
  return reconciliationToSave(account, draft.date, comparison, fresh, approved);
}

/** The status line after a save. */
export function savedText(kind: FinanceDraft["kind"]): string {
  return kind === "reconciliation"
    ? "Statement reconciled. The checkpoint will show if earlier balances change."
    : "Saved.";
}

export interface CheckpointLine {
  id: string;
  text: string;
  changed: boolean;
}

/** An account's statement checkpoints, each saying whether the balance still matches. */
export function checkpointLines(
  account: AccountRow,
  own: readonly TransactionRow[],
  finance: readonly FinanceRow[],
): CheckpointLine[] {
  return finance.flatMap((row) => {
    if (row.data.kind !== "reconciliation" || row.data.account !== account.record.id) return [];
    let verdict: "matches" | "changed";
    try {
      verdict = checkpointStatus(row.data, account, own, finance);
    } catch {
      // A balance out of the supported range no longer matches anything.
      verdict = "changed";
    }
    const text = `Statement ${shownDay(row.data.date)}: ${CHECKPOINT_STATUS_TEXT[verdict]}`;
    return [{ id: row.record.id, text, changed: verdict === "changed" }];
  });
}

/** The accounts the editor offers: the open ones, and any closed one the edited record names. */
export function editorAccounts(
  open: readonly AccountRow[],
  all: readonly AccountRow[],
  draft: FinanceDraft,
): readonly AccountRow[] {
  const named = new Set<string>();
  if (draft.kind === "transfer") named.add(draft.from).add(draft.to);
  if (draft.kind === "reconciliation") named.add(draft.account);
  const extra = all.filter((row) => named.has(row.record.id) && !open.includes(row));
  return extra.length === 0 ? open : all.filter((row) => open.includes(row) || extra.includes(row));
}

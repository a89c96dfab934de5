import { describe, expect, it } from "vitest";
import { accountRows, financeRows, type AccountRow } from "../../money/accounts";
import type { ReconciliationData } from "../../money/finance-records";
import { financeRecord, txnRow } from "../../money/test-support";
import type { VaultRecord } from "../../store/types";
import { newFinanceDraft } from "./finance-drafts";
import { COMPARE_NEEDS, checkpointLines, compareDraft, draftToSave, editorAccounts } from "./reconcile-steps";

const checking = financeRecord("note:acc", {
  kind: "account",
  name: "Checking",
  currency: "EUR",
  date: "2024-03-01",
  opening: "100.00",
});
const spent = txnRow({ account: "Checking", date: "2024-04-01", amount: "30.00" }, { id: "note:t1" });

function ledger(extra: VaultRecord[] = [], rows = [spent]) {
  const records = [checking, ...extra, ...rows.map((row) => row.record)];
  const finance = financeRows(records);
  return { accounts: accountRows(finance), view: { rows, finance, records } };
}

const statement = (observed: string, date = "2024-04-30"): ReconciliationData => ({
  kind: "reconciliation",
  account: "note:acc",
  date,
  observed,
  adjustment: "0.00",
  fingerprint: "",
});

describe("comparing a statement", () => {
  it.each([
    { case: "an unknown account", draft: { ...statement("70.00"), account: "note:gone" } },
    { case: "no closing balance", draft: statement("") },
    { case: "an impossible day", draft: statement("70.00", "2024-02-30") },
  ])("asks for what is missing with $case", ({ draft }) => {
    const { accounts, view } = ledger();
    expect(compareDraft(accounts, draft, view)).toEqual({ ok: false, error: COMPARE_NEEDS });
  });

  it("carries the comparison's fingerprint and adjustment into the draft", () => {
    const { accounts, view } = ledger();
    const result = compareDraft(accounts, statement("65.00"), view);
    if (!result.ok) throw new Error(result.error);
    expect(result.comparison.difference).toBe(-500);
    expect(result.draft).toMatchObject({ adjustment: result.comparison.adjustment, observed: "65.00" });
    expect(result.draft.fingerprint).toBe(result.comparison.fingerprint);
  });
});

describe("what a save sends", () => {
  it("saves a compared statement that matches, and refuses one whose ledger changed since", () => {
    const { accounts, view } = ledger();
    const compared = compareDraft(accounts, statement("70.00"), view);
    if (!compared.ok) throw new Error(compared.error);
    expect(draftToSave(compared.draft, accounts, compared.comparison, false, view)).toMatchObject({
      kind: "reconciliation",
      observed: "70.00",
    });

    const later = txnRow({ account: "Checking", date: "2024-04-02", amount: "5.00" }, { id: "note:t2" });
    const changed = ledger([], [spent, later]);
    expect(() =>
      draftToSave(compared.draft, changed.accounts, compared.comparison, false, changed.view),
    ).toThrow("Compare the statement again before saving");
  });

  it.each([
    {
      case: "never compared",
      compared: false,
      approved: false,
      error: "Compare the statement again before saving",
    },
    {
      case: "a difference not approved",
      compared: true,
      approved: false,
      error: "Choose the explicit balance adjustment or correct your transactions",
    },
  ])("refuses a statement $case", ({ compared, approved, error }) => {
    const { accounts, view } = ledger();
    const result = compareDraft(accounts, statement("65.00"), view);
    if (!result.ok) throw new Error(result.error);
    const comparison = compared ? result.comparison : null;
    expect(() => draftToSave(result.draft, accounts, comparison, approved, view)).toThrow(error);
  });

  it("prepares the amounts of other kinds as typed", () => {
    const { accounts, view } = ledger();
    const rate = { ...newFinanceDraft("rate", accounts, "2024-05-01"), rate: " 1.17 " };
    expect(draftToSave(rate, accounts, null, false, view)).toMatchObject({ kind: "rate", rate: "1.17" });
  });
});

describe("an account card's checkpoints", () => {
  it("says per statement whether the balance still matches, and only for its own account", () => {
    const saved = (observed: string, date?: string) => ({
      ...statement(observed, date),
      fingerprint: "a".repeat(40),
    });
    const matching = financeRecord("note:r1", saved("70.00"));
    const stale = financeRecord("note:r2", saved("90.00", "2024-04-15"));
    const other = financeRecord("note:r3", { ...saved("1.00"), account: "note:else" });
    const { accounts, view } = ledger([matching, stale, other]);
    const lines = checkpointLines(accounts[0] as AccountRow, view.rows, view.finance);
    expect(lines.map(({ id, changed }) => ({ id, changed }))).toEqual([
      { id: "note:r1", changed: false },
      { id: "note:r2", changed: true },
    ]);
    expect(lines[1]!.text).toMatch(/^Statement .+: Balance changed — review again$/);
  });
});

describe("the editor's accounts", () => {
  it("adds a closed account only when the edited record names it", () => {
    const closed = financeRecord("note:old", {
      kind: "account",
      name: "Old",
      currency: "EUR",
      date: "2024-01-01",
      opening: "0.00",
    });
    const { accounts } = ledger([closed]);
    const open = accounts.filter((row) => row.record.id === "note:acc");
    expect(editorAccounts(open, accounts, statement("1.00"))).toBe(open);
    const named = editorAccounts(open, accounts, { ...statement("1.00"), account: "note:old" });
    expect(named.map((row) => row.record.id).sort()).toEqual(["note:acc", "note:old"]);
  });
});

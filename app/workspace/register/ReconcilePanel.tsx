// "Reconcile" in a register: the statement's day and closing balance, the cleared balance
// through that day and the difference, live; finishing saves a reconciliation checkpoint,
// as the accounts screen's reconciliation does, once the cleared marks settle it.
import { useState } from "react";
import type { AccountRow, FinanceRow } from "../../money/accounts";
import { formatCurrency } from "../../money/amounts";
import { compareStatement, reconciliationToSave } from "../../money/reconciliation";
import type { AccountRegister } from "../../money/register";
import type { TransactionRow } from "../../money/transactions";
import type { VaultRecord } from "../../store/types";
import { Field } from "../../ui/Field";
import { messageOf } from "../../store/engine/op-error";
import { newNoteId, useRunOperation } from "../finance/use-finance-hooks";
import { reconcileFigures } from "./reconcile-state";
import { savedText } from "../finance/reconcile-steps";
import { useActionLines } from "../state/use-action-lines";
import { DayField } from "../state/DayField";
import { ErrorLine } from "../../ui/ErrorLine";
import { shownDay } from "../../money/day-text";

export interface ReconcilePanelProps {
  account: AccountRow;
  register: AccountRegister;
  ledger: {
    rows: readonly TransactionRow[];
    finance: readonly FinanceRow[];
    records: () => Iterable<VaultRecord>;
  };
  today: string;
  onDone: (status: string) => void;
  onCancel: () => void;
}

export function ReconcilePanel({ account, register, ledger, today, onDone, onCancel }: ReconcilePanelProps) {
  const run = useRunOperation();
  const currency = account.data.currency;
  const [day, setDay] = useState(today);
  const [statement, setStatement] = useState("");
  const [approved, setApproved] = useState(false);
  const { busy, error, setError, during } = useActionLines();
  const figures = reconcileFigures(register, day, statement, currency, today, account.data.date);
  const differs = figures.difference !== null && figures.difference !== 0;
  const canFinish = figures.blocker === null && (!differs || approved) && !busy;

  const finish = async () => {
    if (!canFinish) return;
    setError("");
    let data;
    try {
      const compared = compareStatement(account, day, statement, { ...ledger, records: ledger.records() });
      data = reconciliationToSave(account, day, compared, compared, approved);
    } catch (failure) {
      setError(messageOf(failure));
      return;
    }
    const failure = await during(() =>
      run("money.finance.save", { id: newNoteId(), base: null, data, adjust: approved, localDay: today }),
    );
    if (failure === null) onDone(savedText("reconciliation"));
    else setError(failure || "Could not save");
  };

  return (
    <section className="reg-reconcile" aria-label="Reconcile">
      <h2 className="reg-reconcile-title">Reconcile</h2>
      <p className="finance-note">
        Tick the entries your statement shows. The difference must come to zero, or be taken as an explicit
        balance adjustment.
      </p>
      <div className="reg-reconcile-fields">
        <Field label="Statement date">
          {(control) => (
            <DayField
              {...control}
              value={day}
              disabled={busy}
              onChange={(next) => {
                setDay(next);
                setApproved(false);
              }}
            />
          )}
        </Field>
        <Field label="Statement closing balance">
          {(control) => (
            <input
              {...control}
              type="text"
              inputMode="decimal"
              autoComplete="off"
              autoFocus
              value={statement}
              disabled={busy}
              onChange={(e) => {
                setStatement(e.currentTarget.value);
                setApproved(false);
              }}
            />
          )}
        </Field>
      </div>
      <p className="reg-reconcile-figures" role="status">
        {`Cleared through ${day ? shownDay(day) : "—"}: ${formatCurrency(figures.cleared, currency)} · Difference: ${
          figures.difference === null ? "—" : formatCurrency(figures.difference, currency)
        }`}
      </p>
      {figures.blocker ? <p className="finance-note">{figures.blocker}</p> : null}
      {figures.blocker === null && !differs ? <p className="finance-note">The balances match.</p> : null}
      {figures.blocker === null && differs ? (
        <label className="finance-check">
          <input
            type="checkbox"
            checked={approved}
            disabled={busy}
            onChange={(e) => setApproved(e.currentTarget.checked)}
          />
          Create a balance adjustment for this difference
        </label>
      ) : null}
      <ErrorLine text={error} />
      <div className="finance-actions">
        <button
          type="button"
          className="button button-primary"
          disabled={!canFinish}
          onClick={() => void finish()}
        >
          Finish reconciliation
        </button>
        <button type="button" className="button" disabled={busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </section>
  );
}

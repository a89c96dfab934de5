// Statement matching and transfer pairing: review pasted statement rows against
// saved transactions, mark the chosen ones, and pair an expense with an income.
import { memo, useMemo, useRef, useState } from "react";
import { DayField } from "../state/DayField";
import type { AccountRow } from "../../money/accounts";
import { centsToBalanceText } from "../../money/amounts";
import { shownDay } from "../../money/day-text";
import { pairingExpected } from "../../money/ops/transfers";
import { statementRows, type StatementLine } from "../../money/reconciliation";
import {
  MARK_STATUS_CURRENT,
  MARK_STATUS_STALE,
  MAX_STATEMENT_REFERENCE,
  clearRows,
  markedTransactions,
  snapshotTransactions,
  type ReviewSnapshot,
} from "../../money/review-marks";
import type { TransactionRow } from "../../money/transactions";
import type { VaultState } from "../../store/types";
import { Disclosure } from "../../ui/Disclosure";
import { Field } from "../../ui/Field";
import { AccountOptions, FinanceMessages } from "./FinanceFields";
import { useActionLines } from "../state/use-action-lines";
import { useFocusAfterRender } from "../../ui/focus";
import { newNoteId, useRunOperation } from "./use-finance-hooks";
import { useUnsavedGuard } from "../state/use-unsaved-guard";
import { messageOf } from "../../store/engine/op-error";

export const MAX_STATEMENT_TEXT = 1_000_000;
export const STATEMENT_TOO_LONG = "Choose a CSV smaller than 1 MB";

interface Review {
  lines: StatementLine[];
  currency: string;
  snapshot: Map<string, ReviewSnapshot>;
}

interface Pairing {
  expense: string;
  income: string;
  expected: string;
}

const candidateText = (row: TransactionRow) =>
  `${row.record.title ?? ""} \u00b7 ${row.details.payee} \u00b7 Exact date/account/currency/amount`;

const pairText = (row: TransactionRow) =>
  [
    row.record.title ?? "",
    shownDay(row.details.date),
    `${row.details.amount} ${row.details.currency}`,
    row.details.account,
  ].join(" \u00b7 ");

export const StatementPanel = memo(function StatementPanel({
  state,
  accounts,
  rows,
  today,
  disabled,
}: {
  state: VaultState;
  accounts: readonly AccountRow[];
  rows: readonly TransactionRow[];
  today: string;
  /** The screen is busy elsewhere (its editor is saving). */
  disabled: boolean;
}) {
  const run = useRunOperation();
  const [accountId, setAccountId] = useState("");
  const [reference, setReference] = useState("");
  const [date, setDate] = useState(today);
  const [text, setText] = useState("");
  const [review, setReview] = useState<Review | null>(null);
  const [choices, setChoices] = useState<ReadonlyMap<number, string>>(new Map());
  const [reviewed, setReviewed] = useState(false);
  const lines = useActionLines();
  const { busy, error, setError, status, setStatus } = lines;
  const [expenseId, setExpenseId] = useState("");
  const [incomeId, setIncomeId] = useState("");
  const [pairing, setPairing] = useState<Pairing | null>(null);
  const [samePair, setSamePair] = useState(false);

  const dropReview = () => {
    setReview(null);
    setChoices(new Map());
    setReviewed(false);
  };
  const discard = () => {
    setText("");
    dropReview();
  };

  useUnsavedGuard("Statement matching", {
    dirty: () => text !== "",
    save: () =>
      Promise.reject(new Error("Finish or discard the statement matching review before leaving or locking.")),
    discard,
  });

  const startReview = () => {
    setStatus("");
    const account = accounts.find((a) => a.record.id === accountId);
    if (!account) {
      setError("Choose a statement account");
      return;
    }
    try {
      const lines = statementRows(text, rows, account.data.name, account.data.currency);
      setReview({ lines, currency: account.data.currency, snapshot: snapshotTransactions(rows) });
      setChoices(new Map());
      setReviewed(false);
      setError("");
    } catch (e) {
      dropReview();
      setError(`Error: ${messageOf(e)}`);
    }
  };

  // The action buttons are disabled while they run and gone once they succeed: the caret goes
  // back to the pressed button after a failure, else to the step that starts the next review.
  const focusAfterRender = useFocusAfterRender();
  const reviewButton = useRef<HTMLButtonElement>(null);
  const pairingButton = useRef<HTMLButtonElement>(null);

  const mark = async (pressed: HTMLElement) => {
    if (!review) return;
    let picked;
    try {
      picked = clearRows(choices, review.snapshot);
    } catch (e) {
      setError(`Error: ${messageOf(e)}`);
      return;
    }
    const failure = await lines.during(async () => {
      const done = await run("money.statement.clear", { statement: reference, date, rows: picked });
      focusAfterRender([done === null ? reviewButton.current : pressed]);
      return done;
    });
    if (failure === null) {
      discard();
      setError("");
      setStatus("Reviewed transactions marked. No balances or amounts changed.");
    } else {
      setError(failure || "Could not mark these transactions");
    }
  };

  const preparePairing = () => {
    setStatus("");
    if (!expenseId || !incomeId) {
      setError("Choose both transactions");
      return;
    }
    setError("");
    setSamePair(false);
    setPairing({
      expense: expenseId,
      income: incomeId,
      expected: pairingExpected(state, expenseId, incomeId),
    });
  };

  const pair = async (pressed: HTMLElement) => {
    if (!pairing) return;
    const failure = await lines.during(async () => {
      // The operation's toast carries the Undo the success line promises.
      const done = await run("money.transfer.pair", { ...pairing, newId: newNoteId() }, { withToast: true });
      focusAfterRender([done === null ? pairingButton.current : pressed]);
      return done;
    });
    if (failure === null) {
      setPairing(null);
      setExpenseId("");
      setIncomeId("");
      setError("");
      setStatus("Paired transfer saved. Originals remain in Archive. Undo is available.");
    } else {
      setError(failure || "Could not pair these transactions");
    }
  };

  const marks = useMemo(() => markedTransactions(rows, 100), [rows]);
  // Every expense and income is a choice: built only while the pairing section is open.
  const [pairingOpen, setPairingOpen] = useState(false);
  const expenses = useMemo(
    () => (pairingOpen ? rows.filter((r) => r.details.entryType === "Expense") : []),
    [rows, pairingOpen],
  );
  const incomes = useMemo(
    () => (pairingOpen ? rows.filter((r) => r.details.entryType === "Income") : []),
    [rows, pairingOpen],
  );
  const off = busy || disabled;

  return (
    <Disclosure title="Statement matching & transfer pairing" className="finance-panel">
      <p className="finance-note">
        Compare local statement rows with saved transactions. Exact account, currency, date, direction and
        amount produce candidates; descriptions are shown for your review. Nothing is selected or imported
        automatically.
      </p>
      <FinanceMessages error={error} status={status} />
      <div className="finance-fields">
        <Field label="Statement account">
          {(control) => (
            <select
              {...control}
              value={accountId}
              onChange={(e) => {
                setAccountId(e.target.value);
                dropReview();
              }}
            >
              <option value="">Choose account</option>
              <AccountOptions accounts={accounts} />
            </select>
          )}
        </Field>
        <Field label="Statement reference">
          {(control) => (
            <input
              {...control}
              maxLength={MAX_STATEMENT_REFERENCE}
              value={reference}
              onChange={(e) => setReference(e.target.value)}
            />
          )}
        </Field>
        <Field label="Statement date">
          {(control) => <DayField {...control} value={date} onChange={setDate} />}
        </Field>
      </div>
      <Field
        label="Statement CSV"
        hint="CSV: Date,Description,Amount; YYYY-MM-DD dates; negative expenses and positive income, dot decimals. Up to 500 rows. Pasted rows stay in memory until this view closes. Only your chosen reference/date is stored with matched transactions."
      >
        {(control) => (
          <textarea
            {...control}
            rows={5}
            placeholder="Date,Description,Amount"
            value={text}
            onChange={(e) => {
              // A paste over the limit is refused whole rather than cut short.
              if (e.target.value.length > MAX_STATEMENT_TEXT) {
                setError(STATEMENT_TOO_LONG);
                return;
              }
              setText(e.target.value);
              dropReview();
            }}
          />
        )}
      </Field>
      <div className="finance-actions">
        <button type="button" className="button" ref={reviewButton} disabled={off} onClick={startReview}>
          Review statement matches
        </button>
        <button type="button" className="button" disabled={off} onClick={discard}>
          Discard statement review
        </button>
      </div>
      {review ? (
        <>
          <ul className="finance-cards" aria-label="Statement lines">
            {review.lines.map((line) => (
              <li key={line.line} className="finance-card">
                <p>{`Line ${line.line}: ${shownDay(line.date)} \u00b7 ${line.title} \u00b7 ${centsToBalanceText(line.amount, review.currency)}`}</p>
                {line.matches.length === 0 ? (
                  <p className="finance-note">
                    No exact candidate. Correct or add the ledger entry separately.
                  </p>
                ) : (
                  <Field label={`Match for statement line ${line.line}`}>
                    {(control) => (
                      <select
                        {...control}
                        value={choices.get(line.line) ?? ""}
                        onChange={(e) => {
                          const next = new Map(choices);
                          if (e.target.value) next.set(line.line, e.target.value);
                          else next.delete(line.line);
                          setChoices(next);
                        }}
                      >
                        <option value="">Leave unmatched</option>
                        {line.matches.map((m) => (
                          <option key={m.record.id} value={m.record.id}>
                            {candidateText(m)}
                          </option>
                        ))}
                      </select>
                    )}
                  </Field>
                )}
              </li>
            ))}
          </ul>
          {review.lines.length > 0 ? (
            <div className="finance-actions">
              <label className="finance-check">
                <input type="checkbox" checked={reviewed} onChange={(e) => setReviewed(e.target.checked)} />I
                reviewed each selected statement match.
              </label>
              <button
                type="button"
                className="button button-primary"
                disabled={!reviewed || off}
                onClick={(e) => void mark(e.currentTarget)}
              >
                Mark selected transactions reviewed
              </button>
            </div>
          ) : null}
        </>
      ) : null}
      <Disclosure title="Saved statement review marks">
        <p className="finance-note">
          Marking a previously reviewed entry replaces its latest statement reference. Amounts and balances
          are unchanged; an edited title, financial field or memo makes the mark stale.
        </p>
        {marks.length === 0 ? (
          <p className="finance-empty">No saved statement review marks.</p>
        ) : (
          <ul className="finance-list" aria-label="Saved statement review marks">
            {marks.map(({ row, mark }) => (
              <li key={row.record.id}>
                {[
                  row.record.title ?? "",
                  mark.statement,
                  mark.date,
                  mark.current ? MARK_STATUS_CURRENT : MARK_STATUS_STALE,
                ].join(" \u00b7 ")}
              </li>
            ))}
          </ul>
        )}
        <p className="finance-note">
          Showing up to 100 saved marks; archived transfer originals retain their own marks in Archive.
        </p>
      </Disclosure>
      <Disclosure title="Pair an existing transfer" open={pairingOpen} onOpenChange={setPairingOpen}>
        <p className="finance-note">
          Choose a saved outgoing expense and incoming income on the same date, assigned to distinct accounts.
          Creates one transfer and archives both originals so they are not counted twice. Same-currency
          amounts must match; different currencies retain their original amounts. No exchange rate or bank
          connection is inferred.
        </p>
        <div className="finance-fields">
          <Field label="Outgoing transaction">
            {(control) => (
              <select
                {...control}
                value={expenseId}
                onChange={(e) => {
                  setExpenseId(e.target.value);
                  setPairing(null);
                }}
              >
                <option value="">Choose expense</option>
                {expenses.map((r) => (
                  <option key={r.record.id} value={r.record.id}>
                    {pairText(r)}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <Field label="Incoming transaction">
            {(control) => (
              <select
                {...control}
                value={incomeId}
                onChange={(e) => {
                  setIncomeId(e.target.value);
                  setPairing(null);
                }}
              >
                <option value="">Choose income</option>
                {incomes.map((r) => (
                  <option key={r.record.id} value={r.record.id}>
                    {pairText(r)}
                  </option>
                ))}
              </select>
            )}
          </Field>
        </div>
        <button type="button" className="button" ref={pairingButton} disabled={off} onClick={preparePairing}>
          Review transfer pairing
        </button>
        {pairing ? (
          <div className="finance-compare">
            <p className="finance-note">
              Only the two selected records will be archived; notes and prior review marks stay on the
              originals. Existing reconciliation checkpoints may need review. One Undo reverses the transfer
              and both archives.
            </p>
            <label className="finance-check">
              <input type="checkbox" checked={samePair} onChange={(e) => setSamePair(e.target.checked)} />
              These two entries are the same transfer.
            </label>
            <button
              type="button"
              className="button button-primary"
              disabled={!samePair || off}
              onClick={(e) => void pair(e.currentTarget)}
            >
              Pair reviewed transfer
            </button>
          </div>
        ) : null}
      </Disclosure>
    </Disclosure>
  );
});

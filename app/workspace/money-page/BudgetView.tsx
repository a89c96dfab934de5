import { useMemo, useState } from "react";
import { formatCurrency } from "../../money/amounts";
import { financeRowsOf } from "../../money/accounts";
import {
  budgetEnvelopes,
  budgetSummary,
  envelopeFunding,
  rolloverPolicyData,
  type Envelope,
} from "../../money/budgets";
import { filterTransactions } from "../../money/figures";
import { FINANCE_PROPERTY, notePropertyText } from "../../notes/note-properties";
import type { VaultState } from "../../store/types";
import { listFilter } from "../state/page-state";
import { longMonthName } from "./chart-geometry";
import { BudgetGrid } from "./BudgetGrid";
import { ExportCsvButton } from "./ExportCsvButton";
import type { PageApi } from "./page-api";
import { TransactionRow } from "./TransactionRow";
import { ErrorLine } from "../../ui/ErrorLine";
import { MonthPicker } from "../state/MonthPicker";

export interface RolloverSave {
  (envelope: Envelope, enabled: boolean, start: string): Promise<string | null>;
}

/** Budgets: summary, the budget grid, category envelopes with rollover, and the month's budget entries. */
export function BudgetView({
  api,
  vault,
  saveRollover,
  takesCommands = false,
}: {
  api: PageApi;
  vault: VaultState;
  /** Resolves with the failure message, or null once saved. */
  saveRollover: RolloverSave;
  /** Whether the palette's budget commands land in this view's grid. */
  takesCommands?: boolean;
}) {
  const { state, rows } = api;
  const { month, currency } = state;
  const finance = financeRowsOf(vault);
  const summary = useMemo(() => budgetSummary(rows, month, currency), [rows, month, currency]);
  const envelopes = useMemo(
    () => budgetEnvelopes(rows, finance, month, currency),
    [rows, finance, month, currency],
  );
  // Funds count the accounts over every folder's transactions.
  const funding = useMemo(() => {
    const all = api.allRows;
    return envelopeFunding(envelopes, all, finance, month, currency, api.today);
  }, [envelopes, api.allRows, finance, month, currency, api.today]);
  const entries = useMemo(
    () =>
      filterTransactions(rows, {
        ...listFilter(state, "Budget"),
        query: "",
        category: "",
        account: "",
        tag: "",
        period: "month",
        sort: "date",
      }),
    [rows, state],
  );
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  const money = (cents: number) => formatCurrency(cents, currency);

  const change = async (envelope: Envelope, enabled: boolean, start: string) => {
    setSaving(true);
    setError("");
    try {
      const failure = await saveRollover(envelope, enabled, start);
      if (failure !== null) setError(`Error: ${failure || "Could not update rollover"}`);
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="mp-budgets">
      <section className="mp-card" aria-labelledby="mp-budget-title">
        <div className="mp-card-head mp-card-head-row">
          <div>
            <h2 id="mp-budget-title">Category budgets</h2>
            <p className="mp-caption">
              {longMonthName(month)} · {currency} · all accounts
            </p>
          </div>
          <button type="button" className="button button-primary" onClick={() => api.startEntry("Budget")}>
            Set a budget
          </button>
        </div>
        <p className="mp-budget-summary">
          <span>Planned {money(summary.budget)}</span>
          <span>Spent {money(summary.expense)}</span>
          {summary.unbudgeted > 0 ? <span>{money(summary.unbudgeted)} has no category budget</span> : null}
        </p>
      </section>
      <BudgetGrid api={api} envelopes={envelopes} takesCommands={takesCommands} />
      <section className="mp-card" aria-label="Budget envelopes">
        <div className="mp-card-head mp-card-head-row">
          <div>
            <h2>Category envelopes</h2>
            <p className="mp-caption">
              Allocate money with budget entries. Rollover carries both unused money and overspending from its
              start month.
            </p>
          </div>
          <button type="button" className="button" onClick={() => api.startEntry("Budget")}>
            Allocate money
          </button>
        </div>
        <p className="mp-funding">
          {funding ? (
            <>
              Account funds: {money(funding.funds)} · Reserved in envelopes: {money(funding.reserved)} ·{" "}
              {funding.unallocated >= 0 ? (
                <span>Unallocated: {money(funding.unallocated)}</span>
              ) : (
                <span className="amount-negative">Overallocated: {money(-funding.unallocated)}</span>
              )}
            </>
          ) : (
            `Add ${currency} accounts to compare allocations with money you hold.`
          )}
        </p>
        <ErrorLine text={error} />
        {envelopes.length === 0 ? (
          <p className="mp-empty-small">No envelopes this month. Allocate money to a category to begin.</p>
        ) : (
          <ul className="mp-envelopes">
            {envelopes.map((envelope) => (
              <EnvelopeCard
                key={envelope.category}
                envelope={envelope}
                money={money}
                disabled={saving}
                onChange={(enabled, start) => void change(envelope, enabled, start)}
                onView={() => api.switchView("expenses", envelope.label)}
              />
            ))}
          </ul>
        )}
      </section>
      <section className="mp-card" aria-labelledby="mp-budget-entries">
        <div className="mp-card-head mp-card-head-row">
          <h2 id="mp-budget-entries">Budget entries</h2>
          <div className="mp-result-actions">
            <button
              type="button"
              className="button button-quiet"
              aria-expanded={api.state.importing}
              data-import-toggle=""
              onClick={() => api.update({ type: "importing", open: true })}
            >
              Import statement
            </button>
            <ExportCsvButton
              rows={entries}
              state={{ ...state, period: "month" }}
              view="budgets"
              entryType="Budget"
            />
          </div>
        </div>
        <p className="mp-note">Open a budget to change its amount or category.</p>
        <div role="list" className="mp-compact-list" aria-label="Budget entries">
          {entries.map((row) => (
            <div role="listitem" key={row.record.id}>
              <TransactionRow row={row} onOpen={api.openRow} />
            </div>
          ))}
        </div>
      </section>
    </div>
  );
}

function EnvelopeCard({
  envelope,
  money,
  disabled,
  onChange,
  onView,
}: {
  envelope: Envelope;
  money: (cents: number) => string;
  disabled: boolean;
  onChange: (enabled: boolean, start: string) => void;
  onView: () => void;
}) {
  const overspent = envelope.available < 0;
  return (
    <li className="mp-envelope" aria-label={envelope.label}>
      <h3 title={envelope.label}>{envelope.label}</h3>
      <p className={`mp-envelope-available${overspent ? " amount-negative" : ""}`}>
        {overspent ? `${money(-envelope.available)} overspent` : `${money(envelope.available)} available`}
      </p>
      <p className="mp-caption">
        <Amount text={money(envelope.assigned)} /> allocated this month ·{" "}
        <Amount text={money(envelope.spent)} /> spent · <Amount text={money(envelope.carry)} /> carried in
      </p>
      <div className="mp-envelope-controls">
        <label className="mp-check">
          <input
            type="checkbox"
            checked={envelope.rollover}
            disabled={disabled}
            onChange={(e) => onChange(e.currentTarget.checked, envelope.start)}
          />
          Carry balance forward
        </label>
        {envelope.rollover ? (
          <label className="mp-from">
            From
            <MonthPicker
              className="mp-input"
              value={envelope.start}
              disabled={disabled}
              onChange={(start) => onChange(true, start)}
            />
          </label>
        ) : null}
        <button type="button" className="button button-quiet" onClick={onView}>
          View expenses
        </button>
      </div>
    </li>
  );
}

/** The finance save call for an envelope's rollover policy. */
export function rolloverSaveArgs(
  envelope: Envelope,
  currency: Parameters<typeof rolloverPolicyData>[1],
  enabled: boolean,
  start: string,
  newId: () => string,
) {
  const policy = envelope.policy;
  return {
    id: policy ? policy.record.id : `note:${newId()}`,
    base: policy ? notePropertyText(policy.record, FINANCE_PROPERTY) : null,
    data: rolloverPolicyData(envelope, currency, enabled, start),
    adjust: false,
  };
}

/** An amount never breaks inside itself (a line may otherwise end after its minus sign). */
function Amount({ text }: { text: string }) {
  return <span className="mp-amount-whole">{text}</span>;
}

// The finance editor: one record kind's fields, the reconciliation compare, save and cancel.
import { useEffect, useRef } from "react";
import type { AccountRow } from "../../money/accounts";
import { formatCurrency } from "../../money/amounts";
import type { Comparison } from "../../money/reconciliation";
import { Field } from "../../ui/Field";
import { DayField } from "../state/DayField";
import {
  editorHeading,
  followSentAmount,
  saveDisabled,
  saveLabel,
  type FinanceDraft,
} from "./finance-drafts";
import { AccountOptions, CurrencySelect } from "./FinanceFields";
import { cancelOnEscape } from "./focus-return";

export interface FinanceEditorProps {
  draft: FinanceDraft;
  editing: boolean;
  accounts: readonly AccountRow[];
  today: string;
  busy: boolean;
  comparison: Comparison | null;
  approved: boolean;
  onChange: (draft: FinanceDraft) => void;
  onCompare: () => void;
  onApprove: (approved: boolean) => void;
  onSave: () => void;
  onCancel: () => void;
}

function TextField({
  label,
  value,
  onText,
  maxLength = 300,
  decimal = false,
}: {
  label: string;
  value: string;
  onText: (text: string) => void;
  maxLength?: number;
  decimal?: boolean;
}) {
  return (
    <Field label={label}>
      {(control) => (
        <input
          {...control}
          type="text"
          maxLength={maxLength}
          inputMode={decimal ? "decimal" : undefined}
          autoComplete="off"
          value={value}
          onChange={(e) => onText(e.target.value)}
        />
      )}
    </Field>
  );
}

function DateTextField({
  label,
  value,
  onText,
}: {
  label: string;
  value: string;
  onText: (text: string) => void;
}) {
  return (
    <Field label={label}>{(control) => <DayField {...control} value={value} onChange={onText} />}</Field>
  );
}

function AccountSelect({
  label,
  value,
  accounts,
  onPick,
}: {
  label: string;
  value: string;
  accounts: readonly AccountRow[];
  onPick: (id: string) => void;
}) {
  return (
    <Field label={label}>
      {(control) => (
        <select {...control} value={value} onChange={(e) => onPick(e.target.value)}>
          {value === "" ? <option value="">Choose account</option> : null}
          <AccountOptions accounts={accounts} />
        </select>
      )}
    </Field>
  );
}

function KindFields({
  draft,
  accounts,
  onChange,
}: Pick<FinanceEditorProps, "draft" | "accounts" | "onChange">) {
  switch (draft.kind) {
    case "account":
      return (
        <>
          <p className="finance-note">
            Enter the balance at the start of the opening date. Transactions from that date onward count
            toward the balance. Earlier entries remain in reports. Use a negative opening balance for debt.
          </p>
          <TextField
            label="Account name"
            value={draft.name}
            onText={(name) => onChange({ ...draft, name })}
          />
          <CurrencySelect
            label="Currency"
            value={draft.currency}
            onPick={(currency) => onChange({ ...draft, currency })}
          />
          <DateTextField
            label="Opening date"
            value={draft.date}
            onText={(date) => onChange({ ...draft, date })}
          />
          <TextField
            label="Opening balance"
            decimal
            value={draft.opening}
            onText={(opening) => onChange({ ...draft, opening })}
          />
        </>
      );
    case "transfer": {
      const change = (next: typeof draft) => onChange(followSentAmount(draft, next, accounts));
      return (
        <>
          <AccountSelect
            label="From account"
            value={draft.from}
            accounts={accounts}
            onPick={(from) => change({ ...draft, from })}
          />
          <AccountSelect
            label="To account"
            value={draft.to}
            accounts={accounts}
            onPick={(to) => change({ ...draft, to })}
          />
          <DateTextField label="Date" value={draft.date} onText={(date) => change({ ...draft, date })} />
          <TextField
            label="Amount sent"
            decimal
            value={draft.sent}
            onText={(sent) => change({ ...draft, sent })}
          />
          <TextField
            label="Amount received"
            decimal
            value={draft.received}
            onText={(received) => change({ ...draft, received })}
          />
          <TextField label="Memo" value={draft.memo} onText={(memo) => change({ ...draft, memo })} />
          <p className="finance-note">
            Enter both actual amounts for different currencies. For the same currency they must match. Record
            any fee as a separate expense.
          </p>
        </>
      );
    }
    case "reconciliation":
      return (
        <>
          <AccountSelect
            label="Account"
            value={draft.account}
            accounts={accounts}
            onPick={(account) => onChange({ ...draft, account })}
          />
          <DateTextField
            label="Statement date"
            value={draft.date}
            onText={(date) => onChange({ ...draft, date })}
          />
          <TextField
            label="Statement closing balance"
            decimal
            value={draft.observed}
            onText={(observed) => onChange({ ...draft, observed })}
          />
        </>
      );
    case "rule":
      return (
        <>
          <TextField label="Payee" value={draft.payee} onText={(payee) => onChange({ ...draft, payee })} />
          <Field label="Match">
            {(control) => (
              <select
                {...control}
                value={draft.match}
                onChange={(e) =>
                  onChange({ ...draft, match: e.target.value === "Contains" ? "Contains" : "Exact" })
                }
              >
                <option>Exact</option>
                <option>Contains</option>
              </select>
            )}
          </Field>
          <Field label="Direction">
            {(control) => (
              <select
                {...control}
                value={draft.direction}
                onChange={(e) =>
                  onChange({ ...draft, direction: e.target.value === "Income" ? "Income" : "Expense" })
                }
              >
                <option>Expense</option>
                <option>Income</option>
              </select>
            )}
          </Field>
          <CurrencySelect
            label="Currency"
            value={draft.currency}
            onPick={(currency) => onChange({ ...draft, currency })}
          />
          <TextField
            label="Suggest category"
            value={draft.category}
            onText={(category) => onChange({ ...draft, category })}
          />
          <TextField
            label="Suggest tags"
            value={draft.tags}
            onText={(tags) => onChange({ ...draft, tags })}
          />
          <label className="finance-check">
            <input
              type="checkbox"
              checked={draft.enabled}
              onChange={(e) => onChange({ ...draft, enabled: e.target.checked })}
            />
            Enabled
          </label>
          <p className="finance-note">
            Matching entries offer this category and tags for you to apply. Exact rules take priority; entries
            already saved stay unchanged.
          </p>
        </>
      );
    case "rate":
      return (
        <>
          <CurrencySelect
            label="From currency"
            value={draft.from}
            onPick={(from) => onChange({ ...draft, from })}
          />
          <CurrencySelect label="To currency" value={draft.to} onPick={(to) => onChange({ ...draft, to })} />
          <DateTextField
            label="Rate date"
            value={draft.date}
            onText={(date) => onChange({ ...draft, date })}
          />
          <TextField
            label={`1 ${draft.from} equals this many ${draft.to}`}
            decimal
            value={draft.rate}
            onText={(rate) => onChange({ ...draft, rate })}
          />
          <p className="finance-note">
            A manual valuation rate, with up to six decimal places. Original transactions and transfer amounts
            keep their currencies.
          </p>
        </>
      );
  }
}

export function FinanceEditor(props: FinanceEditorProps) {
  const { draft, editing, accounts, busy, comparison, approved } = props;
  const heading = editorHeading(draft.kind, editing);
  const currency =
    draft.kind === "reconciliation"
      ? accounts.find((a) => a.record.id === draft.account)?.data.currency
      : undefined;
  // The button that opened the editor is now disabled, so the caret moves to the first field.
  const sectionRef = useRef<HTMLElement>(null);
  useEffect(() => {
    sectionRef.current?.querySelector<HTMLElement>("input, select")?.focus();
  }, []);
  return (
    <section
      ref={sectionRef}
      className="finance-editor"
      aria-label="Financial review"
      onKeyDown={cancelOnEscape(props.onCancel)}
    >
      <h3>{heading}</h3>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          props.onSave();
        }}
      >
        <fieldset className="finance-fields" disabled={busy}>
          <KindFields draft={draft} accounts={accounts} onChange={props.onChange} />
        </fieldset>
        {draft.kind === "reconciliation" ? (
          <div className="finance-compare">
            <button type="button" className="button" disabled={busy} onClick={props.onCompare}>
              Compare statement
            </button>
            {comparison && currency ? (
              <>
                <p>{`Ledger: ${formatCurrency(comparison.ledger, currency)} \u00b7 Difference: ${formatCurrency(comparison.difference, currency)}`}</p>
                {comparison.difference === 0 ? (
                  <p>The balances match.</p>
                ) : (
                  <>
                    <label className="finance-check">
                      <input
                        type="checkbox"
                        checked={approved}
                        disabled={busy}
                        onChange={(e) => props.onApprove(e.target.checked)}
                      />
                      Create a balance adjustment for this difference
                    </label>
                    <p className="finance-note">
                      Review missing transactions first. An adjustment changes this account balance without
                      becoming income or spending.
                    </p>
                  </>
                )}
              </>
            ) : null}
          </div>
        ) : null}
        <div className="finance-actions">
          <button
            type="submit"
            className="button button-primary"
            disabled={saveDisabled(draft.kind, busy, comparison !== null)}
          >
            {saveLabel(draft.kind)}
          </button>
          <button type="button" className="button" onClick={props.onCancel}>
            Cancel
          </button>
        </div>
      </form>
    </section>
  );
}

// The recurring editor's entry fields. One boundary, so the full entry form can
// take its place without touching the screen.
import { CURRENCIES, isCurrency } from "../../money/amounts";
import type { MoneyDetails } from "../../money/money-details";
import { Field } from "../../ui/Field";

export interface RecurringEntry {
  details: MoneyDetails;
  description: string;
  memo: string;
}

export function RecurringEntryFields({
  value,
  disabled,
  onChange,
}: {
  value: RecurringEntry;
  disabled: boolean;
  onChange: (next: RecurringEntry) => void;
}) {
  const { details } = value;
  const set = (patch: Partial<MoneyDetails>) => onChange({ ...value, details: { ...details, ...patch } });
  return (
    <fieldset className="finance-fields" disabled={disabled}>
      <Field label="Type">
        {(control) => (
          <select
            {...control}
            value={details.entryType}
            onChange={(e) => set({ entryType: e.target.value === "Income" ? "Income" : "Expense" })}
          >
            <option value="Expense">Expense</option>
            <option value="Income">Income</option>
          </select>
        )}
      </Field>
      <Field label="Amount">
        {(control) => (
          <input
            {...control}
            inputMode="decimal"
            autoComplete="off"
            value={details.amount}
            onChange={(e) => set({ amount: e.target.value })}
          />
        )}
      </Field>
      <Field label="Currency">
        {(control) => (
          <select
            {...control}
            value={details.currency}
            onChange={(e) => {
              if (isCurrency(e.target.value)) set({ currency: e.target.value });
            }}
          >
            {CURRENCIES.map((c) => (
              <option key={c}>{c}</option>
            ))}
          </select>
        )}
      </Field>
      <Field label="Next payment date">
        {(control) => (
          <input
            {...control}
            type="date"
            value={details.date}
            onChange={(e) => set({ date: e.target.value })}
          />
        )}
      </Field>
      <Field label="Category">
        {(control) => (
          <input
            {...control}
            maxLength={300}
            value={details.category}
            onChange={(e) => set({ category: e.target.value })}
          />
        )}
      </Field>
      <Field label="Payee">
        {(control) => (
          <input
            {...control}
            maxLength={300}
            value={details.payee}
            onChange={(e) => set({ payee: e.target.value })}
          />
        )}
      </Field>
      <Field label="Account">
        {(control) => (
          <input
            {...control}
            maxLength={300}
            value={details.account}
            onChange={(e) => set({ account: e.target.value })}
          />
        )}
      </Field>
      <Field label="Description">
        {(control) => (
          <input
            {...control}
            maxLength={200}
            value={value.description}
            onChange={(e) => onChange({ ...value, description: e.target.value })}
          />
        )}
      </Field>
      <Field label="Memo">
        {(control) => (
          <textarea
            {...control}
            rows={2}
            value={value.memo}
            onChange={(e) => onChange({ ...value, memo: e.target.value })}
          />
        )}
      </Field>
    </fieldset>
  );
}

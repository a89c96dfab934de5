// Pieces the finance screens share: the message line and the account and currency choices.
import type { AccountRow } from "../../money/accounts";
import { isCurrency, type Currency } from "../../money/amounts";
import { CurrencyOptions } from "../state/CurrencyOptions";
import { Field } from "../../ui/Field";
import { accountLabel } from "./finance-drafts";
import { ErrorLine } from "../../ui/ErrorLine";

/** What the last action did, or why it failed. */
export function FinanceMessages({ error, status = "" }: { error: string; status?: string }) {
  return (
    <>
      <ErrorLine text={error} />
      {status ? (
        <p role="status" className="finance-status">
          {status}
        </p>
      ) : null}
    </>
  );
}

/** One option per account, named as the finance screens name accounts. */
export function AccountOptions({ accounts }: { accounts: readonly AccountRow[] }) {
  return (
    <>
      {accounts.map((a) => (
        <option key={a.record.id} value={a.record.id}>
          {accountLabel(a.data)}
        </option>
      ))}
    </>
  );
}

export function CurrencySelect({
  label,
  value,
  hint,
  onPick,
}: {
  label: string;
  value: string;
  hint?: string;
  onPick: (c: Currency) => void;
}) {
  return (
    <Field label={label} hint={hint}>
      {(control) => (
        <select
          {...control}
          value={value}
          onChange={(e) => {
            if (isCurrency(e.target.value)) onPick(e.target.value);
          }}
        >
          <CurrencyOptions current={value} />
        </select>
      )}
    </Field>
  );
}

// The line under a finance screen's heading that says what the last action did or why it failed.
import type { AccountRow } from "../../money/accounts";
import { accountLabel } from "./finance-drafts";

export function FinanceMessages({ error, status = "" }: { error: string; status?: string }) {
  return (
    <>
      {error ? (
        <p role="alert" className="line-error">
          {error}
        </p>
      ) : null}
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

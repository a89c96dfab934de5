// Each account's own transactions, grouped once per row list, so the balance of every
// account card walks its own rows instead of the whole ledger.
import type { AccountData } from "../../money/finance-records";
import { nameKey } from "../../money/categories";
import type { TransactionRow } from "../../money/transactions";

const grouped = new WeakMap<readonly TransactionRow[], Map<string, TransactionRow[]>>();
const NONE: readonly TransactionRow[] = [];

const keyOf = (currency: string, name: string) => `${currency}|${nameKey(name)}`;

/** The rows an account's balance can count: same currency and account name, budgets left out. */
export function ownRows(
  rows: readonly TransactionRow[],
  account: Pick<AccountData, "currency" | "name">,
): readonly TransactionRow[] {
  let byAccount = grouped.get(rows);
  if (!byAccount) {
    byAccount = new Map();
    for (const row of rows) {
      const d = row.details;
      if (d.entryType === "Budget" || nameKey(d.account) === "") continue;
      const key = keyOf(d.currency, d.account);
      const list = byAccount.get(key);
      if (list) list.push(row);
      else byAccount.set(key, [row]);
    }
    grouped.set(rows, byAccount);
  }
  return byAccount.get(keyOf(account.currency, account.name)) ?? NONE;
}

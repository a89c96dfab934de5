// The register of an account for a vault state, built once per state and account.
import { financeRowsOf, type AccountRow } from "../../money/accounts";
import { accountRegister, type AccountRegister } from "../../money/register";
import { transactionRows } from "../../money/transactions";
import type { VaultState } from "../../store/types";
import { ownRows } from "../finance/account-ledger";

const perState = new WeakMap<object, Map<AccountRow, AccountRegister>>();

export function registerOf(state: VaultState, account: AccountRow): AccountRegister {
  let byAccount = perState.get(state);
  if (!byAccount) {
    byAccount = new Map();
    perState.set(state, byAccount);
  }
  let register = byAccount.get(account);
  if (!register) {
    register = accountRegister(account, ownRows(transactionRows(state), account.data), financeRowsOf(state));
    byAccount.set(account, register);
  }
  return register;
}

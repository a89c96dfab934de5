// Registers the money operations with the engine, together with the money checks
// of the vault check. The two template operations that store saved CSV mappings
// (`vanta.template.put`, `vanta.template.remove`) belong to the notebook family and
// are registered by the store's catalogue.
//
//   registerMoneyOps();   // once while the page loads; later calls do nothing
import { defineOp } from "../../store/engine/op-registry";
import type { OpDef } from "../../store/types";
import { installMoneyVaultChecks } from "../vault-checks";
import { financeOps } from "./finance";
import { transactionOps } from "./transactions";
import { scheduleOps } from "./schedules";
import { statementOps } from "./statements";
import { transferOps } from "./transfers";
import { entryOps } from "./entries";
import { accountOps } from "./account-rename";
import { bulkEntryOps } from "./bulk-entries";
import { budgetOps } from "./budgets";
import { accountCloseOps } from "./account-close";
import { registerOps } from "./register-cleared";

export const moneyOps: readonly OpDef[] = [
  ...transactionOps,
  ...scheduleOps,
  ...financeOps,
  ...transferOps,
  ...statementOps,
  ...entryOps,
  ...accountOps,
  ...bulkEntryOps,
  ...budgetOps,
  ...accountCloseOps,
  ...registerOps,
];

let registered = false;

export function registerMoneyOps(): void {
  if (registered) return;
  registered = true;
  for (const def of moneyOps) defineOp(def);
  installMoneyVaultChecks();
}

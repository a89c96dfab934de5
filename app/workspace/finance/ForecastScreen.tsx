// The cash flow forecast screen: the open accounts' balances carried forward by the plans.
import { useMemo } from "react";
import { accountRows, financeRowsOf, openAccountRows } from "../../money/accounts";
import { transactionRows } from "../../money/transactions";
import { useToday, useVaultState } from "../state/runtime-context";
import { ForecastView } from "./ForecastView";

// The money page's record router passes the opened record; the screen shows the whole forecast.
export function ForecastScreen(_props: { folderId?: string; recordId?: string }) {
  const state = useVaultState();
  const today = useToday();
  const finance = financeRowsOf(state);
  const openAccounts = useMemo(() => openAccountRows(accountRows(finance)), [finance]);
  return (
    <section className="finance-screen" aria-label="Cash flow forecast">
      <ForecastView
        accounts={openAccounts}
        rows={transactionRows(state)}
        finance={finance}
        records={state.recs}
        today={today}
      />
    </section>
  );
}

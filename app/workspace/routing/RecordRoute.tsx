import type { ReactNode } from "react";
import { AccountsScreen, LazyScreen, RecurringScreen, RulesScreen } from "../money-page/lazy-screens";
import type { VaultRecord } from "../../store/types";
import { recordBySlug, recordScreen, type RecordScreen } from "./record-router";
import { useVaultState } from "../state/runtime-context";

export interface RecordScreens {
  /** The transaction page, once it exists; otherwise a plain placeholder shows. */
  transaction?: (record: VaultRecord) => ReactNode;
}

const PLACEHOLDER_TITLES: Record<Exclude<RecordScreen, "transaction">, string> = {
  accounts: "Accounts",
  rules: "Category rules",
  recurring: "Recurring",
};

/** "#/notes/{slug}": finance records to the accounts or rules screen, schedules to recurring, else the transaction page. */
export function RecordRoute({ slug, screens = {} }: { slug: string; screens?: RecordScreens }) {
  const vault = useVaultState();
  const record = recordBySlug(vault.recs, slug);
  if (!record) {
    return (
      <div className="money-page">
        <p role="alert" className="line-error">
          This record could not be found.
        </p>
      </div>
    );
  }
  const screen = recordScreen(record);
  if (screen === "transaction" && screens.transaction) return <>{screens.transaction(record)}</>;
  if (screen !== "transaction") {
    return (
      <div className="money-page" data-screen={screen}>
        <header className="mp-header">
          <div>
            <p className="mp-eyebrow">ORLO MONEY</p>
            <h1 className="mp-title">{PLACEHOLDER_TITLES[screen]}</h1>
          </div>
        </header>
        <LazyScreen>
          {screen === "recurring" ? <RecurringScreen recordId={record.id} /> : null}
          {screen === "accounts" ? <AccountsScreen recordId={record.id} /> : null}
          {screen === "rules" ? <RulesScreen recordId={record.id} /> : null}
        </LazyScreen>
      </div>
    );
  }
  return (
    <div className="money-page" data-screen={screen}>
      <header className="mp-header">
        <div>
          <p className="mp-eyebrow">ORLO MONEY</p>
          <h1 className="mp-title">{screen === "transaction" ? record.title : PLACEHOLDER_TITLES[screen]}</h1>
          <p className="mp-subtitle">{screen === "transaction" ? "Transaction" : record.title}</p>
        </div>
      </header>
      <p className="mp-placeholder">This screen is on its way.</p>
    </div>
  );
}

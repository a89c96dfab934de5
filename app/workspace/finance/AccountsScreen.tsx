// The accounts screen: statement matching, the account balances with their checkpoints,
// transfers, and the combined valuation with its exchange rates.
import { memo, useCallback, useState } from "react";
import {
  accountBalance,
  combinedValuation,
  isClosedAccount,
  type AccountRow,
  type FinanceRow,
} from "../../money/accounts";
import { formatCurrency, type Currency } from "../../money/amounts";
import { shownDay } from "../../money/day-text";
import type { RateData, TransferData } from "../../money/finance-records";
import { FINANCE_PROPERTY, notePropertyText } from "../../notes/note-properties";
import type { transactionRows } from "../../money/transactions";
import { registerRoute } from "../routing/money-routes";
import { useCurrencies } from "../state/runtime-context";
import { useWorkspaceServices } from "../state/workspace-services";
import { ownRows } from "./account-ledger";
import { AccountRename } from "./AccountRename";
import { CurrencySelect } from "./FinanceFields";
import { FinanceRowCard } from "./FinanceRowCard";
import { FinanceWorkArea, useFinanceWork, type OpenRow } from "./FinanceWork";
import { checkpointLines } from "./reconcile-steps";
import { StatementPanel } from "./StatementPanel";
import { useRunOperation } from "./use-finance-hooks";
import { useActionLines } from "../state/use-action-lines";
import { ErrorLine } from "../../ui/ErrorLine";

const MISSING_ACCOUNT = "Missing account";

/** The account section's add buttons and the disabled rule each follows. */
const ACCOUNT_ACTIONS = [
  { kind: "account", label: "+ Account", rule: "addAccount" },
  { kind: "transfer", label: "Transfer", rule: "transfer" },
  { kind: "reconciliation", label: "Reconcile", rule: "reconcile" },
] as const;

// The money page's record router passes the opened record; the screen shows the whole list.
export function AccountsScreen(_props: { folderId?: string; recordId?: string }) {
  const work = useFinanceWork();
  const {
    state,
    today,
    finance,
    accounts,
    openAccounts,
    rows,
    lines,
    disabled,
    openNew,
    openEdit,
    askRemove,
  } = work;
  const currencies = useCurrencies();
  const [display, setDisplay] = useState<Currency>(currencies.fallback);
  // Closed accounts leave the balances unless asked for.
  const [showClosed, setShowClosed] = useState(false);
  const anyClosed = openAccounts.length < accounts.length;
  const shownAccounts = showClosed ? accounts : openAccounts;
  const accountName = useCallback(
    (id: string) => accounts.find((a) => a.record.id === id)?.data.name ?? MISSING_ACCOUNT,
    [accounts],
  );

  return (
    <section ref={work.rootRef} className="finance-screen" aria-label="Accounts and transfers">
      <FinanceWorkArea work={work} />
      <StatementPanel state={state} accounts={openAccounts} rows={rows} today={today} disabled={lines.busy} />
      <section className="finance-section" aria-label="Account balances">
        <h2 tabIndex={-1}>Account balances</h2>
        <p className="finance-note">
          {`Balances through ${shownDay(today)}, including opening balances, transactions, transfers and adjustments.`}
        </p>
        <div className="finance-actions">
          {ACCOUNT_ACTIONS.map(({ kind, label, rule }) => (
            <button
              key={kind}
              type="button"
              className="button"
              disabled={disabled[rule]}
              data-focus-key={`add:${kind}`}
              onClick={(e) => openNew(kind, e.currentTarget)}
            >
              {label}
            </button>
          ))}
        </div>
        {anyClosed ? (
          <label className="finance-check">
            <input
              type="checkbox"
              checked={showClosed}
              onChange={(e) => setShowClosed(e.currentTarget.checked)}
            />
            Show closed accounts
          </label>
        ) : null}
        {accounts.length === 0 ? (
          <p className="finance-empty">
            Add accounts using the same names already used on your transactions. Entries without an account
            stay in cash-flow reports.
          </p>
        ) : (
          <AccountCards
            accounts={shownAccounts}
            finance={finance}
            ledgerRows={rows}
            today={today}
            disabled={disabled.edit}
          />
        )}
      </section>
      <section className="finance-section" aria-label="Transfers">
        <h2 tabIndex={-1}>Transfers</h2>
        <TransferList
          finance={finance}
          accountName={accountName}
          disabled={disabled.edit}
          onEdit={openEdit}
          onRemove={askRemove}
        />
      </section>
      <section className="finance-section" aria-label="Combined valuation">
        <h2 tabIndex={-1}>Combined valuation</h2>
        <CurrencySelect
          label="Display currency"
          hint="Uses the manual rates below, rounding each account to cents. Rates are estimates for display, not changes to your ledger."
          value={display}
          onPick={setDisplay}
        />
        <Valuation
          accounts={shownAccounts}
          finance={finance}
          ledgerRows={rows}
          today={today}
          display={display}
        />
        <button
          type="button"
          className="button"
          disabled={disabled.addRate}
          data-focus-key="add:rate"
          onClick={(e) => openNew("rate", e.currentTarget)}
        >
          + Exchange rate
        </button>
        <RateList finance={finance} disabled={disabled.edit} onEdit={openEdit} onRemove={askRemove} />
      </section>
    </section>
  );
}

const AccountCards = memo(function AccountCards({
  accounts,
  finance,
  ledgerRows,
  today,
  disabled,
}: {
  accounts: readonly AccountRow[];
  finance: readonly FinanceRow[];
  ledgerRows: ReturnType<typeof transactionRows>;
  today: string;
  disabled: boolean;
}) {
  return (
    <ul className="finance-cards" aria-label="Accounts">
      {accounts.map((account) => (
        <AccountCard
          key={account.record.id}
          account={account}
          finance={finance}
          ledgerRows={ledgerRows}
          today={today}
          disabled={disabled}
        />
      ))}
    </ul>
  );
});

function AccountCard({
  account,
  finance,
  ledgerRows,
  today,
  disabled,
}: {
  account: AccountRow;
  finance: readonly FinanceRow[];
  ledgerRows: ReturnType<typeof transactionRows>;
  today: string;
  disabled: boolean;
}) {
  const { name, currency, date, opening } = account.data;
  const closed = isClosedAccount(account.record);
  const own = ownRows(ledgerRows, account.data);
  let balance: number | null;
  try {
    balance = accountBalance(account.data, account.record.id, own, finance, today);
  } catch {
    balance = null;
  }
  return (
    <li className="finance-card" aria-label={name}>
      <h3 className="finance-card-title" title={name}>
        {name}
      </h3>
      <p className={balance !== null && balance < 0 ? "finance-balance amount-negative" : "finance-balance"}>
        {balance === null ? "Balance exceeds the supported range" : formatCurrency(balance, currency)}
      </p>
      <p className="finance-note">{`Opening ${shownDay(date)}: ${opening} ${currency}`}</p>
      {closed ? <p className="finance-note">Closed</p> : null}
      {checkpointLines(account, own, finance).map((line) => (
        <p key={line.id} className={line.changed ? "amount-negative" : undefined}>
          {line.text}
        </p>
      ))}
      <AccountActions account={account} closed={closed} disabled={disabled} />
      <AccountRename account={account} disabled={disabled} />
    </li>
  );
}

/** A card's "Open register" and "Close account" (or "Reopen account"). */
function AccountActions({
  account,
  closed,
  disabled,
}: {
  account: AccountRow;
  closed: boolean;
  disabled: boolean;
}) {
  const run = useRunOperation();
  const { navigate } = useWorkspaceServices();
  const { busy, error, setError, during } = useActionLines();
  const toggle = async () => {
    const base = notePropertyText(account.record, FINANCE_PROPERTY);
    if (base === null || busy) return;
    const failure = await during(() =>
      run("money.account.close", { id: account.record.id, base, closed: !closed }, { withToast: true }),
    );
    setError(failure === null ? "" : failure || "Could not change this account");
  };
  return (
    <>
      <div className="finance-actions">
        <button type="button" className="button" onClick={() => navigate(registerRoute(account.record.id))}>
          Open register
        </button>
        <button type="button" className="button" disabled={disabled || busy} onClick={() => void toggle()}>
          {closed ? "Reopen account" : "Close account"}
        </button>
      </div>
      <ErrorLine text={error} />
    </>
  );
}

const TransferList = memo(function TransferList({
  finance,
  accountName,
  disabled,
  onEdit,
  onRemove,
}: {
  finance: readonly FinanceRow[];
  accountName: (id: string) => string;
  disabled: boolean;
  onEdit: OpenRow;
  onRemove: OpenRow;
}) {
  const transfers = finance
    .filter((row): row is FinanceRow<TransferData> => row.data.kind === "transfer")
    .sort((a, b) => (a.data.date < b.data.date ? 1 : a.data.date > b.data.date ? -1 : 0));
  if (transfers.length === 0) return <p className="finance-empty">No transfers yet.</p>;
  return (
    <ul className="finance-cards" aria-label="Transfer list">
      {transfers.map((row) => {
        const { from, to, date, sent, received, memo } = row.data;
        const names = `${accountName(from)} \u2192 ${accountName(to)}`;
        const line = [shownDay(date), `${sent} sent`, `${received} received`, ...(memo ? [memo] : [])].join(
          " \u00b7 ",
        );
        return (
          <FinanceRowCard
            key={row.record.id}
            title={names}
            line={line}
            row={row}
            editLabel="Edit"
            removeLabel="Remove transfer"
            disabled={disabled}
            onEdit={onEdit}
            onRemove={onRemove}
          />
        );
      })}
    </ul>
  );
});

const Valuation = memo(function Valuation({
  accounts,
  finance,
  ledgerRows,
  today,
  display,
}: {
  accounts: readonly AccountRow[];
  finance: readonly FinanceRow[];
  ledgerRows: ReturnType<typeof transactionRows>;
  today: string;
  display: Currency;
}) {
  const valuation = combinedValuation(accounts, ledgerRows, finance, today, display);
  return (
    <>
      <ul className="finance-list" aria-label="Account values">
        {valuation.lines.map((line) => (
          <li key={line.id}>{line.text}</li>
        ))}
      </ul>
      {valuation.totalText ? <p className="finance-total">{valuation.totalText}</p> : null}
    </>
  );
});

const RateList = memo(function RateList({
  finance,
  disabled,
  onEdit,
  onRemove,
}: {
  finance: readonly FinanceRow[];
  disabled: boolean;
  onEdit: OpenRow;
  onRemove: OpenRow;
}) {
  const rates = finance.filter((row): row is FinanceRow<RateData> => row.data.kind === "rate");
  if (rates.length === 0) return null;
  return (
    <ul className="finance-cards" aria-label="Exchange rates">
      {rates.map((row) => {
        const { from, to, rate, date } = row.data;
        return (
          <FinanceRowCard
            key={row.record.id}
            line={`1 ${from} = ${rate} ${to} \u00b7 ${shownDay(date)}`}
            row={row}
            editLabel="Edit rate"
            removeLabel="Remove rate"
            disabled={disabled}
            onEdit={onEdit}
            onRemove={onRemove}
          />
        );
      })}
    </ul>
  );
});

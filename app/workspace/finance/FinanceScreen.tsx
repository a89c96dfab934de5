// The finance screen in its three modes: accounts (balances, transfers,
// valuation, statement matching), category rules and the forecast. One finance
// editor at a time, at the top.
import { memo, useCallback, useMemo, useRef, useState } from "react";
import { FINANCE_PROPERTY, notePropertyText } from "../../notes/note-properties";
import {
  accountBalance,
  accountRows,
  combinedValuation,
  financeRowsOf,
  isClosedAccount,
  openAccountRows,
  type AccountRow,
  type FinanceRow,
} from "../../money/accounts";
import { formatCurrency, type Currency } from "../../money/amounts";
import { shownDay } from "../../money/day-text";
import type { RateData, RuleData, TransferData } from "../../money/finance-records";
import {
  CHECKPOINT_STATUS_TEXT,
  checkpointStatus,
  compareStatement,
  reconciliationToSave,
  type Comparison,
} from "../../money/reconciliation";
import { transactionRows } from "../../money/transactions";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { useCurrencies, useToday, useVaultState } from "../state/runtime-context";
import { useWorkspaceServices } from "../state/workspace-services";
import { registerRoute } from "../routing/money-routes";
import { ownRows } from "./account-ledger";
import { AccountRename } from "./AccountRename";
import { FinanceEditor } from "./FinanceEditor";
import { CurrencySelect, FinanceMessages, useMessageLines } from "./FinanceFields";
import { editFocusKey, useFocusReturn } from "./focus-return";
import { ForecastView } from "./ForecastView";
import { StatementPanel } from "./StatementPanel";
import {
  draftFromData,
  financeButtonsDisabled,
  newFinanceDraft,
  preparedDraft,
  removeMessage,
  type DraftKind,
  type FinanceDraft,
} from "./finance-drafts";
import { newNoteId, useRunOperation } from "./use-finance-hooks";
import { useUnsavedGuard } from "../state/use-unsaved-guard";
import { messageOf } from "../../store/engine/op-error";

export type FinanceMode = "accounts" | "rules" | "forecast";

const REGION: Record<FinanceMode, string> = {
  accounts: "Accounts and transfers",
  forecast: "Cash flow forecast",
  rules: "Category rules",
};

interface Editor {
  draft: FinanceDraft;
  /** The stored record being edited, with its stored text as the save's base. */
  id: string | null;
  base: string | null;
}

const MISSING_ACCOUNT = "Missing account";

/** The account section's add buttons and the disabled rule each follows. */
const ACCOUNT_ACTIONS = [
  { kind: "account", label: "+ Account", rule: "addAccount" },
  { kind: "transfer", label: "Transfer", rule: "transfer" },
  { kind: "reconciliation", label: "Reconcile", rule: "reconcile" },
] as const;

/** Opens the editor or the remove question for a row; the pressed button gets focus back. */
type OpenRow = (row: FinanceRow, opener: Element) => void;

export function FinanceScreen({ mode }: { mode: FinanceMode }) {
  const state = useVaultState();
  const today = useToday();
  const run = useRunOperation();
  const [editor, setEditor] = useState<Editor | null>(null);
  const [busy, setBusy] = useState(false);
  const [comparison, setComparison] = useState<Comparison | null>(null);
  const [approved, setApproved] = useState(false);
  const { error, setError, status, setStatus } = useMessageLines();
  const [removing, setRemoving] = useState<FinanceRow | null>(null);
  const currencies = useCurrencies();
  const [display, setDisplay] = useState<Currency>(currencies.fallback);
  const rootRef = useRef<HTMLElement>(null);
  const { opened, closed } = useFocusReturn(rootRef);

  // Kept per vault state, so a keystroke in the editor re-renders none of the lists below.
  const finance = financeRowsOf(state);
  const accounts = useMemo(() => accountRows(finance), [finance]);
  // Closed accounts leave the choices of new entries and, unless asked for, the balances.
  const openAccounts = useMemo(() => openAccountRows(accounts), [accounts]);
  const [showClosed, setShowClosed] = useState(false);
  const anyClosed = openAccounts.length < accounts.length;
  const shownAccounts = showClosed ? accounts : openAccounts;
  const rows = transactionRows(state);
  const ledger = { rows, finance, records: state.recs.values() };
  const disabled = financeButtonsDisabled(editor !== null, busy, openAccounts.length);

  useUnsavedGuard("Finance review", {
    dirty: () => editor !== null,
    save: () => Promise.reject(new Error("Save or discard the financial review before leaving or locking.")),
    discard: () => setEditor(null),
  });

  const open = useCallback(
    (draft: FinanceDraft, opener: Element, row?: FinanceRow) => {
      opened(opener);
      setEditor({
        draft,
        id: row?.record.id ?? null,
        base: row ? notePropertyText(row.record, FINANCE_PROPERTY) : null,
      });
      setComparison(null);
      setApproved(false);
      // A new piece of work: the last one's lines go.
      setError("");
      setStatus("");
    },
    [opened, setError, setStatus],
  );
  const openNew = (kind: DraftKind, opener: Element) =>
    open(newFinanceDraft(kind, openAccounts, today, currencies), opener);
  const openEdit = useCallback(
    (row: FinanceRow, opener: Element) => {
      const draft = draftFromData(row.data);
      if (draft) open(draft, opener, row);
    },
    [open],
  );
  const openRule = useCallback(
    (opener: Element) => open(newFinanceDraft("rule", openAccounts, today, currencies), opener),
    [open, openAccounts, today, currencies],
  );
  const askRemove = useCallback(
    (row: FinanceRow, opener: Element) => {
      opened(opener);
      setRemoving(row);
    },
    [opened],
  );
  const cancel = () => {
    closed();
    setEditor(null);
  };

  const compare = () => {
    if (editor?.draft.kind !== "reconciliation") return;
    const draft = editor.draft;
    const account = accounts.find((a) => a.record.id === draft.account);
    const result = account ? compareStatement(account, draft.date, draft.observed, ledger) : null;
    if (!account || !result) {
      setError("Choose an account and enter a statement date and closing balance");
      return;
    }
    setError("");
    setComparison(result);
    setApproved(false);
    setEditor({
      ...editor,
      draft: { ...draft, fingerprint: result.fingerprint, adjustment: result.adjustment },
    });
  };

  const save = async () => {
    if (!editor || busy) return;
    let data: FinanceDraft;
    if (editor.draft.kind === "reconciliation") {
      const draft = editor.draft;
      const account = accounts.find((a) => a.record.id === draft.account);
      try {
        if (!account) throw new Error("Compare the statement again before saving");
        const fresh = compareStatement(account, draft.date, draft.observed, ledger);
        data = reconciliationToSave(account, draft.date, comparison, fresh, approved);
      } catch (e) {
        setError(messageOf(e));
        return;
      }
    } else {
      data = preparedDraft(editor.draft);
    }
    setBusy(true);
    const id = editor.id ?? newNoteId();
    const failure = await run("money.finance.save", {
      id,
      base: editor.base,
      data,
      adjust: approved,
      localDay: today,
    });
    setBusy(false);
    if (failure === null) {
      closed(editor.id === null ? id : null);
      setEditor(null);
      setError("");
      setStatus(
        data.kind === "reconciliation"
          ? "Statement reconciled. The checkpoint will show if earlier balances change."
          : "Saved.",
      );
    } else {
      setError(failure || "Could not save");
    }
  };

  const remove = async (row: FinanceRow) => {
    const base = notePropertyText(row.record, FINANCE_PROPERTY);
    if (base === null) return;
    setBusy(true);
    const failure = await run("money.finance.remove", { id: row.record.id, base });
    closed();
    setBusy(false);
    if (failure === null) {
      setError("");
      setStatus("");
    } else setError(failure || "Could not remove");
  };

  const accountName = useCallback(
    (id: string) => accounts.find((a) => a.record.id === id)?.data.name ?? MISSING_ACCOUNT,
    [accounts],
  );

  return (
    <section ref={rootRef} className="finance-screen" aria-label={REGION[mode]}>
      {editor ? (
        <FinanceEditor
          draft={editor.draft}
          editing={editor.id !== null}
          accounts={editorAccounts(openAccounts, accounts, editor.draft)}
          today={today}
          busy={busy}
          comparison={comparison}
          approved={approved}
          onChange={(draft) => {
            setEditor({ ...editor, draft });
            setComparison(null);
          }}
          onCompare={compare}
          onApprove={setApproved}
          onSave={() => void save()}
          onCancel={cancel}
        />
      ) : null}
      <FinanceMessages error={error} status={status} />
      {mode === "accounts" ? (
        <>
          <StatementPanel state={state} accounts={openAccounts} rows={rows} today={today} disabled={busy} />
          <section className="finance-section" aria-label="Account balances">
            <h2 tabIndex={-1}>Account balances</h2>
            <p className="finance-note">
              {`Balances through ${today}, including opening balances, transactions, transfers and adjustments.`}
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
                Add accounts using the same names already used on your transactions. Entries without an
                account stay in cash-flow reports.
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
        </>
      ) : null}
      {mode === "rules" ? (
        <RulesView
          finance={finance}
          disabled={disabled.edit}
          addDisabled={disabled.addRule}
          onAdd={openRule}
          onEdit={openEdit}
          onRemove={askRemove}
        />
      ) : null}
      {mode === "forecast" ? (
        <ForecastView
          accounts={openAccounts}
          rows={rows}
          finance={finance}
          records={state.recs}
          today={today}
        />
      ) : null}
      {removing ? (
        <ConfirmDialog
          title="Remove finance entry?"
          message={removeMessage(removing.data.kind as DraftKind)}
          confirmLabel="Remove entry"
          danger
          onCancel={() => setRemoving(null)}
          onConfirm={() => {
            const row = removing;
            setRemoving(null);
            void remove(row);
          }}
        />
      ) : null}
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
  const checkpoints = finance.filter(
    (row) => row.data.kind === "reconciliation" && row.data.account === account.record.id,
  );
  return (
    <li className="finance-card" aria-label={name}>
      <h3 className="finance-card-title" title={name}>
        {name}
      </h3>
      <p className={balance !== null && balance < 0 ? "finance-balance amount-negative" : "finance-balance"}>
        {balance === null ? "Balance exceeds the supported range" : formatCurrency(balance, currency)}
      </p>
      <p className="finance-note">{`Opening ${date}: ${opening} ${currency}`}</p>
      {closed ? <p className="finance-note">Closed</p> : null}
      {checkpoints.map((row) => {
        if (row.data.kind !== "reconciliation") return null;
        let verdict: "matches" | "changed";
        try {
          verdict = checkpointStatus(row.data, account, own, finance);
        } catch {
          verdict = "changed";
        }
        return (
          <p key={row.record.id} className={verdict === "changed" ? "amount-negative" : undefined}>
            {`Statement ${shownDay(row.data.date)}: ${CHECKPOINT_STATUS_TEXT[verdict]}`}
          </p>
        );
      })}
      <AccountActions account={account} closed={closed} disabled={disabled} />
      <AccountRename account={account} disabled={disabled} />
    </li>
  );
}

/** The accounts the editor offers: the open ones, and any closed one the edited record names. */
function editorAccounts(
  open: readonly AccountRow[],
  all: readonly AccountRow[],
  draft: FinanceDraft,
): readonly AccountRow[] {
  const named = new Set<string>();
  if (draft.kind === "transfer") named.add(draft.from).add(draft.to);
  if (draft.kind === "reconciliation") named.add(draft.account);
  const extra = all.filter((row) => named.has(row.record.id) && !open.includes(row));
  return extra.length === 0 ? open : all.filter((row) => open.includes(row) || extra.includes(row));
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
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const toggle = async () => {
    const base = notePropertyText(account.record, FINANCE_PROPERTY);
    if (base === null || busy) return;
    setBusy(true);
    const failure = await run(
      "money.account.close",
      { id: account.record.id, base, closed: !closed },
      { withToast: true },
    );
    setBusy(false);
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
      {error ? (
        <p role="alert" className="line-error">
          {error}
        </p>
      ) : null}
    </>
  );
}

/** A card's "Edit …" and "Remove …" buttons. */
function RowActions({
  row,
  editLabel,
  removeLabel,
  disabled,
  onEdit,
  onRemove,
}: {
  row: FinanceRow;
  editLabel: string;
  removeLabel: string;
  disabled: boolean;
  onEdit: OpenRow;
  onRemove: OpenRow;
}) {
  return (
    <div className="finance-actions">
      <button
        type="button"
        className="button"
        disabled={disabled}
        data-focus-key={editFocusKey(row.record.id)}
        onClick={(e) => onEdit(row, e.currentTarget)}
      >
        {editLabel}
      </button>
      <button
        type="button"
        className="button"
        disabled={disabled}
        data-focus-key={`remove:${row.record.id}`}
        onClick={(e) => onRemove(row, e.currentTarget)}
      >
        {removeLabel}
      </button>
    </div>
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
        const line = [date, `${sent} sent`, `${received} received`, ...(memo ? [memo] : [])].join(" \u00b7 ");
        return (
          <li key={row.record.id} className="finance-card" aria-label={names}>
            <h3 className="finance-card-title" title={names}>
              {names}
            </h3>
            <p>{line}</p>
            <RowActions
              row={row}
              editLabel="Edit"
              removeLabel="Remove transfer"
              disabled={disabled}
              onEdit={onEdit}
              onRemove={onRemove}
            />
          </li>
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
          <li key={row.record.id} className="finance-card">
            <p>{`1 ${from} = ${rate} ${to} \u00b7 ${date}`}</p>
            <RowActions
              row={row}
              editLabel="Edit rate"
              removeLabel="Remove rate"
              disabled={disabled}
              onEdit={onEdit}
              onRemove={onRemove}
            />
          </li>
        );
      })}
    </ul>
  );
});

const RulesView = memo(function RulesView({
  finance,
  disabled,
  addDisabled,
  onAdd,
  onEdit,
  onRemove,
}: {
  finance: readonly FinanceRow[];
  disabled: boolean;
  addDisabled: boolean;
  onAdd: (opener: Element) => void;
  onEdit: OpenRow;
  onRemove: OpenRow;
}) {
  const rules = finance.filter((row): row is FinanceRow<RuleData> => row.data.kind === "rule");
  return (
    <>
      <header className="finance-head">
        <h2 tabIndex={-1}>Payee category rules</h2>
        <p className="finance-note">
          Reusable suggestions for new entries and imports. Rules apply only when you choose them.
        </p>
        <button
          type="button"
          className="button button-primary"
          disabled={addDisabled}
          data-focus-key="add:rule"
          onClick={(e) => onAdd(e.currentTarget)}
        >
          + Category rule
        </button>
      </header>
      {rules.length === 0 ? (
        <p className="finance-empty">
          No rules yet. Previous payees also suggest their last category while you enter a transaction.
        </p>
      ) : (
        <ul className="finance-cards" aria-label="Rules">
          {rules.map((row) => {
            const d = row.data;
            const line =
              [d.match, d.direction, d.currency].join(" \u00b7 ") +
              ` \u2192 ${d.category}` +
              (d.tags.trim() ? ` \u00b7 #${d.tags}` : "") +
              ` \u00b7 ${d.enabled ? "Enabled" : "Paused"}`;
            return (
              <li key={row.record.id} className="finance-card" aria-label={d.payee}>
                <h3 className="finance-card-title" title={d.payee}>
                  {d.payee}
                </h3>
                <p>{line}</p>
                <RowActions
                  row={row}
                  editLabel="Edit rule"
                  removeLabel="Remove rule"
                  disabled={disabled}
                  onEdit={onEdit}
                  onRemove={onRemove}
                />
              </li>
            );
          })}
        </ul>
      )}
    </>
  );
});

// The money page's record router passes the opened record; these screens show
// the whole list either way.
export function AccountsScreen(_props: { folderId?: string; recordId?: string }) {
  return <FinanceScreen mode="accounts" />;
}

export function RulesScreen(_props: { folderId?: string; recordId?: string }) {
  return <FinanceScreen mode="rules" />;
}

export function ForecastScreen(_props: { folderId?: string; recordId?: string }) {
  return <FinanceScreen mode="forecast" />;
}

// An account's register: every entry that moves its balance, newest first, with the
// running balance, a cleared box per row, the balances side by side, filters, and the
// reconciliation that works from the cleared marks.
import "./register.css";
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { accountRows, financeRowsOf, isClosedAccount, type AccountRow } from "../../money/accounts";
import { balanceToCents, formatCurrency } from "../../money/amounts";
import { nameKey } from "../../money/categories";
import { distinctValues, tagList } from "../../money/figures";
import type { ReconciliationData } from "../../money/finance-records";
import {
  NO_REGISTER_FILTER,
  filterRegister,
  type ClearedFilter,
  type RegisterEntry,
  type RegisterFilter,
} from "../../money/register";
import { transactionRows, type TransactionRow } from "../../money/transactions";
import { messageOf } from "../../store/engine/op-error";
import { accountLabel } from "../finance/finance-drafts";
import { recordRoute } from "../routing/money-routes";
import { useDispatch, useVaultState } from "../state/runtime-context";
import { useWorkspaceServices } from "../state/workspace-services";
import type { PageApi } from "../money-page/page-api";
import { ReconcilePanel } from "./ReconcilePanel";
import { registerOf } from "./register-data";
import { RegisterRow } from "./RegisterRow";
import { RegisterRows } from "./RegisterRows";
import { deleteQuestion } from "./register-texts";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { shownDay } from "../../money/day-text";
import { ErrorLine } from "../../ui/ErrorLine";

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The account's newest checkpoint, for the statement balance beside the cleared one. */
function lastCheckpoint(finance: ReturnType<typeof financeRowsOf>, id: string): ReconciliationData | null {
  let last: ReconciliationData | null = null;
  for (const { data } of finance) {
    if (data.kind === "reconciliation" && data.account === id && (!last || data.date >= last.date))
      last = data;
  }
  return last;
}

export function RegisterView({ api, accountId }: { api: PageApi; accountId: string | null }) {
  const state = useVaultState();
  const finance = financeRowsOf(state);
  const accounts = useMemo(() => accountRows(finance), [finance]);
  // The account chosen here; a new one from the route (a card's "Open register") wins.
  // Choosing here leaves the route alone: the register may sit in a pane of its own.
  const [picked, setPicked] = useState(accountId);
  const [followed, setFollowed] = useState(accountId);
  if (accountId !== followed) {
    setFollowed(accountId);
    setPicked(accountId);
  }
  const account: AccountRow | undefined =
    accounts.find((a) => a.record.id === picked) ??
    accounts.find((a) => !isClosedAccount(a.record)) ??
    accounts[0];

  if (!account) {
    return (
      <section className="mp-card reg-view" aria-label="Account register">
        <p className="mp-empty">Add an account on the Accounts view to open its register.</p>
      </section>
    );
  }
  // A new account starts with its own filters and no reconciliation open.
  return (
    <AccountRegisterView
      key={account.record.id}
      api={api}
      account={account}
      accounts={accounts}
      onPick={setPicked}
    />
  );
}

function AccountRegisterView({
  api,
  account,
  accounts,
  onPick,
}: {
  api: PageApi;
  account: AccountRow;
  accounts: readonly AccountRow[];
  onPick: (id: string) => void;
}) {
  const state = useVaultState();
  const dispatch = useDispatch();
  const services = useWorkspaceServices();
  const finance = financeRowsOf(state);
  const { currency, name } = account.data;
  const id = account.record.id;
  const register = registerOf(state, account);
  const [filter, setFilter] = useState<RegisterFilter>(NO_REGISTER_FILTER);
  const [reconciling, setReconciling] = useState(false);
  const reconcileButton = useRef<HTMLButtonElement>(null);
  const wasReconciling = useRef(false);
  // The panel takes its controls with it when it closes: the caret goes back to "Reconcile".
  useEffect(() => {
    const closed = wasReconciling.current && !reconciling;
    wasReconciling.current = reconciling;
    const caret = document.activeElement;
    if (closed && (caret === null || caret === document.body)) reconcileButton.current?.focus();
  }, [reconciling]);
  const [status, setStatus] = useState("");
  const [error, setError] = useState("");
  const [deleting, setDeleting] = useState<{ entry: RegisterEntry; opener: HTMLElement } | null>(null);
  const shown = useMemo(() => filterRegister(register.entries, filter), [register, filter]);
  const rows = useMemo(
    () => register.entries.flatMap((e) => (e.row ? [e.row] : [])) as TransactionRow[],
    [register],
  );
  const categories = useMemo(() => distinctValues(rows, "category"), [rows]);
  const tags = useMemo(() => tagList(rows), [rows]);
  const checkpoint = lastCheckpoint(finance, id);
  const narrowing =
    filter.query.trim() !== "" || filter.category !== "" || filter.tag !== "" || filter.cleared !== "";

  const nameOf = useCallback(
    (other: string) => accounts.find((a) => a.record.id === other)?.data.name ?? "Missing account",
    [accounts],
  );
  const { openRow } = api;
  const open = useCallback(
    (entry: RegisterEntry) => {
      if (entry.row) {
        openRow(entry.row);
        return;
      }
      void services
        .flush()
        .then(() => services.navigate(recordRoute(entry.record.slug)))
        .catch((failure: unknown) => setError(`Error: ${messageOf(failure)}`));
    },
    [openRow, services],
  );
  const setCleared = useCallback(
    (entry: RegisterEntry, cleared: boolean) => {
      setError("");
      void dispatch(
        "money.entry.cleared",
        { ids: [entry.record.id], account: id, cleared },
        { quiet: true, errors: "caller" },
      ).then((done) => {
        if (!done.ok && !done.cancelled) setError(`Error: ${done.error.message}`);
      });
    },
    [dispatch, id],
  );
  const renderRow = useCallback(
    (entry: RegisterEntry) => (
      <RegisterRow
        entry={entry}
        currency={currency}
        accountName={nameOf}
        onOpen={open}
        onCleared={setCleared}
      />
    ),
    [currency, nameOf, open, setCleared],
  );
  const set = (patch: Partial<RegisterFilter>) => setFilter((f) => ({ ...f, ...patch }));
  const question = deleting ? deleteQuestion(deleting.entry, nameOf, name) : null;
  // Delete on a row asks to delete its entry (a transfer goes from both of its accounts).
  const onRowsKey = (event: KeyboardEvent) => {
    if (event.key !== "Delete" || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const slot = (event.target as Element).closest?.("[data-index]");
    const entry = slot ? shown[Number(slot.getAttribute("data-index"))] : undefined;
    if (!entry || entry.kind === "adjustment") return;
    event.preventDefault();
    setDeleting({ entry, opener: event.target as HTMLElement });
  };
  const confirmDelete = async (entry: RegisterEntry) => {
    setDeleting(null);
    const done = await dispatch("money.entry.delete", { id: entry.record.id }, { errors: "caller" });
    if (!done.ok && !done.cancelled) setError(`Error: ${done.error.message}`);
  };

  return (
    <section className="mp-card reg-view" aria-label={`Register of ${name}`}>
      <div className="reg-head">
        <label className="reg-account">
          <span className="field-label">Account</span>
          <select className="mp-input" value={id} onChange={(e) => onPick(e.currentTarget.value)}>
            {accounts.map((a) => (
              <option key={a.record.id} value={a.record.id}>
                {accountLabel(a.data) + (isClosedAccount(a.record) ? " · Closed" : "")}
              </option>
            ))}
          </select>
        </label>
        <dl className="reg-figures">
          <div>
            <dt>Balance</dt>
            <dd className={register.balance < 0 ? "amount-negative" : undefined}>
              {formatCurrency(register.balance, currency)}
            </dd>
          </div>
          <div>
            <dt>Cleared balance</dt>
            <dd className={register.cleared < 0 ? "amount-negative" : undefined}>
              {formatCurrency(register.cleared, currency)}
            </dd>
          </div>
          <div>
            <dt>Statement balance</dt>
            <dd>
              {checkpoint
                ? `${formatCurrency(balanceToCents(checkpoint.observed, currency), currency)} on ${shownDay(checkpoint.date)}`
                : "No statement yet"}
            </dd>
          </div>
        </dl>
        <button
          type="button"
          ref={reconcileButton}
          className="button button-primary reg-reconcile-button"
          aria-expanded={reconciling}
          disabled={reconciling}
          onClick={() => {
            setStatus("");
            setReconciling(true);
          }}
        >
          Reconcile
        </button>
      </div>
      {reconciling ? (
        <ReconcilePanel
          account={account}
          register={register}
          ledger={{ rows: transactionRows(state), finance, records: () => state.recs.values() }}
          today={api.today}
          onDone={(text) => {
            setReconciling(false);
            setStatus(text);
          }}
          onCancel={() => setReconciling(false)}
        />
      ) : null}
      {status ? (
        <p role="status" className="mp-status">
          {status}
        </p>
      ) : null}
      <ErrorLine text={error} />
      <div className="mp-toolbar reg-toolbar" role="group" aria-label="Register filters">
        <input
          type="search"
          className="mp-input mp-search"
          aria-label="Search the register"
          placeholder="Search entries…"
          value={filter.query}
          onChange={(e) => set({ query: e.currentTarget.value })}
        />
        <select
          className="mp-input"
          aria-label="Category filter"
          value={filter.category}
          onChange={(e) => set({ category: e.currentTarget.value })}
        >
          <option value="">All categories</option>
          {categories.map((c) => (
            <option key={c} value={nameKey(c)}>
              {c}
            </option>
          ))}
        </select>
        <select
          className="mp-input"
          aria-label="Tag filter"
          value={filter.tag}
          onChange={(e) => set({ tag: e.currentTarget.value })}
        >
          <option value="">All tags</option>
          {tags.map((t) => (
            <option key={t} value={t.toLowerCase()}>
              #{t}
            </option>
          ))}
        </select>
        <select
          className="mp-input"
          aria-label="Cleared filter"
          value={filter.cleared}
          onChange={(e) => set({ cleared: e.currentTarget.value as ClearedFilter })}
        >
          <option value="">Cleared and uncleared</option>
          <option value="cleared">Cleared only</option>
          <option value="uncleared">Uncleared only</option>
        </select>
      </div>
      <div className="mp-result">
        <p role="status" className="mp-result-line">
          {plural(shown.length, "entry", "entries") + (narrowing ? " matching your filters" : "")}
        </p>
        {narrowing ? (
          <button type="button" className="button button-quiet" onClick={() => setFilter(NO_REGISTER_FILTER)}>
            Reset filters
          </button>
        ) : null}
      </div>
      {shown.length === 0 ? (
        <p className="mp-empty">
          {narrowing ? "No entries match these filters." : "Nothing is booked on this account yet."}
        </p>
      ) : (
        <div onKeyDown={onRowsKey}>
          <RegisterRows entries={shown} label={`Entries of ${name}`} renderRow={renderRow} />
        </div>
      )}
      {deleting && question ? (
        <ConfirmDialog
          title={question.title}
          message={question.message}
          confirmLabel={question.confirm}
          danger
          onCancel={() => {
            deleting.opener.focus();
            setDeleting(null);
          }}
          onConfirm={() => void confirmDelete(deleting.entry)}
        />
      ) : null}
    </section>
  );
}

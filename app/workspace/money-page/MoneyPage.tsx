import "./money-page.css";
import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState } from "react";
import type { Currency } from "../../money/amounts";
import type { Envelope } from "../../money/budgets";
import type { EntryType } from "../../money/money-details";
import { transactionRows, type TransactionRow } from "../../money/transactions";
import type { VaultRecord } from "../../store/types";
import { recordRoute, VIEW_KEYS, VIEW_LABELS, type ViewKey } from "../routing/money-routes";
import { useCurrencies, useDispatch, useToday, useVaultState } from "../state/runtime-context";
import { initialPageState, pageReducer, rememberedFilters, type PageAction } from "../state/page-state";
import { viewMemoryKey, windowViewMemory, type ViewMemory } from "../state/view-memory";
import { useWorkspaceServices } from "../state/workspace-services";
import { BudgetView, rolloverSaveArgs } from "./BudgetView";
import { DeletedView } from "./DeletedView";
import { RegisterView } from "../register/RegisterView";
import { runWhenIdle } from "./idle-work";
import { warmUpSteps } from "./list-choices";
import {
  AccountsScreen,
  CsvReviewPanel,
  ForecastScreen,
  LazyScreen,
  preloadScreens,
  RecurringScreen,
  ReportsView,
  RulesScreen,
} from "./lazy-screens";
import { ListView } from "./ListView";
import { OverviewView } from "./OverviewView";
import type { PageApi } from "./page-api";
import type { ReportMemory } from "../reports/report-choices";
import { MonthBar, PageHeader } from "./PageHeader";
import { scrollingAncestor } from "./scrolling-ancestor";
import { messageOf } from "../../store/engine/op-error";

export interface MoneyPageProps {
  folderId?: string | null;
  /** The route's `view` query (normalised); the page follows it unless it is a pane's chooser. */
  routeView?: ViewKey;
  /** The route's `account` query: the account a register shows. */
  routeAccount?: string | null;
  /** Replaces the route's `view` query when the person switches view. */
  onViewChange?: (view: ViewKey) => void;
  /** Given when the page fills an empty pane: a "Money view" selector, and rows open here. */
  chooser?: { onOpen: (record: VaultRecord) => void };
  memory?: ViewMemory;
  /** Where the reports keep their choices; the window's own by default. */
  reportMemory?: ReportMemory;
}

/** The page's status line after the CSV review closes. */
export function importStatus(imported: number | null): string {
  if (imported === null) return "CSV review closed.";
  return `${imported} ${imported === 1 ? "transaction" : "transactions"} imported.`;
}

const MONTH_BAR_VIEWS: readonly ViewKey[] = ["overview", "expenses", "income", "budgets"];

/** The money page: one page with eight views over the ledger's rows. */
export function MoneyPage({
  folderId = null,
  routeView = "overview",
  routeAccount = null,
  onViewChange,
  chooser,
  memory = windowViewMemory,
  reportMemory,
}: MoneyPageProps) {
  const vault = useVaultState();
  const today = useToday();
  const fallbackCurrency = useCurrencies().fallback;
  const dispatch = useDispatch();
  const services = useWorkspaceServices();
  const openedView = useRef<ViewKey>(chooser ? "overview" : routeView).current;
  const [state, rawUpdate] = useReducer(pageReducer, undefined, () =>
    initialPageState(openedView, today.slice(0, 7), fallbackCurrency),
  );
  const update = useCallback((action: PageAction) => rawUpdate(action), []);
  const [alert, setAlert] = useState("");
  const rootRef = useRef<HTMLDivElement>(null);
  const stateRef = useRef(state);
  stateRef.current = state;

  const rows = useMemo(() => transactionRows(vault, folderId), [vault, folderId]);
  const allRows = useMemo(() => (folderId ? transactionRows(vault) : rows), [vault, folderId, rows]);

  // The lists' choices and the sorted rows are built while the window is idle.
  useEffect(() => runWhenIdle(warmUpSteps(rows)), [rows]);
  useEffect(() => runWhenIdle([preloadScreens]), []);

  // View memory: restore after the first render, scroll after the next; keep both at close,
  // under the view shown then (the overview's tile may have led to Expenses, which is
  // where Back from a record comes to).
  const memoryKey = viewMemoryKey(folderId, openedView);
  const scrollTop = useRef(0);
  const [pendingScroll, setPendingScroll] = useState<number | null>(null);
  useEffect(() => {
    const remembered = memory.recall(memoryKey);
    if (remembered) {
      rawUpdate({ type: "restore", filters: remembered.filters });
      setPendingScroll(remembered.scrollTop);
    }
    const root = rootRef.current;
    const scroller = root ? scrollingAncestor(root) : null;
    const onScroll = () => {
      if (scroller) scrollTop.current = scroller.scrollTop;
    };
    scroller?.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      scroller?.removeEventListener("scroll", onScroll);
      memory.remember(viewMemoryKey(folderId, stateRef.current.view), {
        filters: rememberedFilters(stateRef.current),
        scrollTop: scrollTop.current,
      });
    };
  }, [memory, memoryKey, folderId]);
  useLayoutEffect(() => {
    if (pendingScroll === null || !rootRef.current) return;
    const scroller = scrollingAncestor(rootRef.current);
    scroller.scrollTop = pendingScroll;
    scrollTop.current = scroller.scrollTop;
    setPendingScroll(null);
  }, [pendingScroll]);

  // A view chosen from outside (the rail, another pane) is followed, with its filters
  // cleared. Adjusted while rendering, so the old view is never committed once more.
  const [followedRouteView, setFollowedRouteView] = useState(routeView);
  if (routeView !== followedRouteView) {
    setFollowedRouteView(routeView);
    if (!chooser && routeView !== state.view) rawUpdate({ type: "view", view: routeView });
  }

  const switchView = useCallback(
    (view: ViewKey, category?: string) => {
      rawUpdate(category === undefined ? { type: "view", view } : { type: "view", view, category });
      if (!chooser) onViewChange?.(view);
    },
    [chooser, onViewChange],
  );

  // A report's category opens the expense list on that category over the report's days.
  const drillDown = useCallback(
    (label: string, range: { from: string; to: string }, currency: string) => {
      rawUpdate({ type: "view", view: "expenses", category: label, range, currency });
      if (!chooser) onViewChange?.("expenses");
    },
    [chooser, onViewChange],
  );

  const startEntry = useCallback(
    (entryType: EntryType) => {
      setAlert("");
      const { month, currency } = stateRef.current;
      services
        .openComposer({ entryType, month, currency, ...(folderId ? { folderId } : {}) })
        .catch((error: unknown) => setAlert(messageOf(error)));
    },
    [services, folderId],
  );

  const openRow = useCallback(
    (row: TransactionRow) => {
      setAlert("");
      void (async () => {
        try {
          await services.flush();
          if (chooser) chooser.onOpen(row.record);
          else services.navigate(recordRoute(row.record.slug));
        } catch (error) {
          setAlert(`Error: ${messageOf(error)}`);
        }
      })();
    },
    [services, chooser],
  );

  const saveRollover = useCallback(
    async (envelope: Envelope, enabled: boolean, start: string): Promise<string | null> => {
      const args = rolloverSaveArgs(envelope, stateRef.current.currency as Currency, enabled, start, () =>
        crypto.randomUUID(),
      );
      // The operation's own toast (with Undo) reports success; the envelope shows a failure.
      const done = await dispatch("money.finance.save", args, { errors: "caller" });
      return done.ok ? null : done.cancelled ? "" : done.error.message;
    },
    [dispatch],
  );

  // The import panel takes its controls with it when it closes: a caret left on the page's
  // body goes back to the view's "Import statement" toggle.
  const closeImport = useCallback(
    (imported: number | null, shown?: { month: string; currency: string }) => {
      update({ type: "importing", open: false });
      // The page moves to the imported rows' month and currency, so they show at once.
      if (shown) {
        update({ type: "currency", currency: shown.currency });
        update({ type: "month", month: shown.month });
      }
      update({ type: "status", status: importStatus(imported) });
    },
    [update],
  );
  const wasImporting = useRef(state.importing);
  useEffect(() => {
    const closed = wasImporting.current && !state.importing;
    wasImporting.current = state.importing;
    const caret = document.activeElement;
    if (closed && (caret === null || caret === document.body))
      rootRef.current?.querySelector<HTMLElement>("[data-import-toggle]")?.focus();
  }, [state.importing]);

  const api: PageApi = { state, update, rows, allRows, folderId, today, switchView, startEntry, openRow };
  const view = state.view;

  return (
    <div ref={rootRef} className="money-page" data-view={view}>
      {chooser ? (
        <label className="mp-chooser">
          View
          <select
            className="mp-input"
            aria-label="Money view"
            data-pane-chooser=""
            value={view}
            onChange={(e) => switchView(e.currentTarget.value as ViewKey)}
          >
            {VIEW_KEYS.map((key) => (
              <option key={key} value={key}>
                {VIEW_LABELS[key]}
              </option>
            ))}
          </select>
        </label>
      ) : null}
      {view !== "overview" ? <PageHeader api={api} /> : null}
      {alert ? (
        <p role="alert" className="line-error mp-alert">
          {alert}
        </p>
      ) : null}
      {MONTH_BAR_VIEWS.includes(view) ? <MonthBar api={api} /> : null}
      {state.status ? (
        <p role="status" className="mp-status">
          {state.status}
        </p>
      ) : null}
      {state.importing && (view === "expenses" || view === "income" || view === "budgets") ? (
        <LazyScreen>
          <CsvReviewPanel folderId={folderId} onClose={closeImport} />
        </LazyScreen>
      ) : null}
      {view === "overview" ? <OverviewView api={api} /> : null}
      {view === "expenses" || view === "income" ? <ListView api={api} kind={view} /> : null}
      {view === "deleted" ? <DeletedView api={api} /> : null}
      {view === "register" ? <RegisterView api={api} accountId={routeAccount} /> : null}
      {view === "budgets" ? (
        <BudgetView api={api} vault={vault} saveRollover={saveRollover} takesCommands={!chooser} />
      ) : null}
      <LazyScreen>
        {view === "recurring" ? <RecurringScreen {...(folderId ? { folderId } : {})} /> : null}
        {view === "accounts" ? <AccountsScreen /> : null}
        {view === "forecast" ? <ForecastScreen /> : null}
        {view === "rules" ? <RulesScreen /> : null}
        {view === "reports" ? (
          <ReportsView api={api} onCategory={drillDown} {...(reportMemory ? { memory: reportMemory } : {})} />
        ) : null}
      </LazyScreen>
    </div>
  );
}

// The unlocked window's frame: the rail, up to three panes, the composer or the details
// sidebar, the settings screen in place of the panes, the toasts and the footer. The panes'
// layout and histories are use-pane-layout.ts, one pane is PaneView, pane 1's Back in the
// title bar is use-titlebar-navigation.ts; the commands and menus come from the registry, their
// handlers for a pane from frame-commands.ts.
import "./workspace.css";
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type MouseEvent,
} from "react";
import { handleDragPress } from "../../bridge";
import { moneyViewOf } from "../../money/record-class";
import type { VaultRecord } from "../../store/types";
import { ToastHost } from "../../ui/ToastHost";
import type { VaultControl } from "../../vault/settings/vault-controls";
import { transactionRows } from "../../money/transactions";
import { KeyboardLayer, type KeyboardLayerHandle } from "../palette/KeyboardLayer";
import type { WorkspaceCommands } from "../palette/workspace-commands";
import { commandById, commandRun, labelOf, stateOf } from "../palette/commands";
import { commandAction, menuEntries } from "../palette/command-menus";
import { ariaKeyShortcuts, keyHint } from "../../ui/key-hints";
import { Composer, type ComposerHandle } from "../entry/Composer";
import { DetailsSidebar, type DetailsSidebarHandle } from "../entry/DetailsSidebar";
import { FinanceNav } from "../money-page/FinanceNav";
import { moneyRoute, parseRoute, VIEW_LABELS, withView, type ViewKey } from "../routing/money-routes";
import { recordBySlug } from "../routing/record-router";
import { useHashRoute } from "../routing/use-hash-route";
import { useRuntime, useWindowSnapshot } from "../state/runtime-context";
import {
  WorkspaceServicesProvider,
  type ComposerStart,
  type WorkspaceServices,
} from "../state/workspace-services";
import type { PaneOneShows } from "./back-target";
import { isBlankPaneId, makeActive, paneWord, type PaneLayout, type PaneNumber } from "./pane-rules";
import type { PaneSizesStore } from "./pane-sizes-store";
import { rememberedSheet, secondPaneWidth, sidebarWidth, widthClass, withSheet } from "./pane-widths";
import { PaneContent } from "./PaneContent";
import { paneLanding } from "./pane-landing";
import { focusRegion, landFocus, moveRegion, rememberFocus, type FocusReturn } from "../../ui/focus";
import { Rail, type RailTool } from "./Rail";
import { acceptRailOrder, type RailOrder } from "./rail-order";
import type { PreferencesWriter } from "./preferences-writer";
import { REGION_ORDER } from "./regions";
import { Splitter } from "./Splitter";
import { UnsavedWorkPanel } from "./UnsavedWorkPanel";
import { PaneView } from "./PaneView";
import { frameCommands, transactionOnly, type FrameActions } from "./frame-commands";
import { usePaneLayout } from "./use-pane-layout";
import { useTitlebarNavigation } from "./use-titlebar-navigation";
import { requestBudgetFill } from "../money-page/budget-fill-requests";
import { reportFailure, type FailingAction, type FailureSinks } from "../state/failures";

export const FOCUS_PREF = "notes.focus";
export const RAIL_PREF = "notes.rail";
const RAIL_SLIDE_MS = 180;

export interface HostFrameProps {
  /** The first layout: a blank pane 1 for a window opened for a blank pane. */
  initialLayout: PaneLayout;
  initialFocusMode: boolean;
  sizes: PaneSizesStore;
  preferences: PreferencesWriter;
  flush: () => Promise<void>;
  settingsOpen: boolean;
  openSettings: () => void;
  closeSettings: () => void;
  renderSettings: () => React.ReactNode;
  railUtilities: readonly VaultControl[];
  commands: readonly VaultControl[];
  onWindow?: (recordId: string) => Promise<void>;
  hostError: string;
  setHostError: (text: string) => void;
}

function useWindowWidth(): number {
  return useSyncExternalStore(
    (listener) => {
      window.addEventListener("resize", listener);
      return () => window.removeEventListener("resize", listener);
    },
    () => window.innerWidth,
  );
}

function reducedMotion(): boolean {
  return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
}

function recordTitle(record: VaultRecord): string {
  return typeof record.title === "string" && record.title.trim() ? record.title : "Transaction";
}

export function HostFrame(props: HostFrameProps) {
  const runtime = useRuntime();
  const { state, today } = useWindowSnapshot();
  const toasts = runtime.toasts;
  const hash = useHashRoute();
  const route = parseRoute(hash);
  const windowWidth = useWindowWidth();
  const phone = widthClass(windowWidth) === "phone";

  const [focusMode, setFocusMode] = useState(props.initialFocusMode);
  const [railMotion, setRailMotion] = useState<"enter" | "leave" | null>(null);
  const [detailsOpen, setDetailsOpen] = useState(false);
  const [composer, setComposer] = useState<{ start: ComposerStart; key: number } | null>(null);
  const [railOrder, setRailOrder] = useState<RailOrder>(() =>
    acceptRailOrder(runtime.backend.prefs()[RAIL_PREF]),
  );
  const sizes = useSyncExternalStore(props.sizes.subscribe, props.sizes.get);
  const [liveSheet, setLiveSheet] = useState<number | null>(null);
  const composerRef = useRef<ComposerHandle>(null);
  const sidebarRef = useRef<DetailsSidebarHandle>(null);
  // A tab to reveal once the details sidebar is drawn: it may mount with the same render.
  const [revealing, setRevealing] = useState<{ tab: "summary" | "history" } | null>(null);
  useEffect(() => {
    if (revealing) sidebarRef.current?.reveal(revealing.tab);
  }, [revealing]);
  const receipts = useRef(new Map<PaneNumber, { revealAttachments(): void }>());
  const opening = useRef(new Set<string>());
  const keyboard = useRef<KeyboardLayerHandle>(null);
  const [overlays, setOverlays] = useState({ palette: false, help: false });
  const landing = useRef<(() => void) | null>(null);
  /** After a pane switches to what the user chose, the keyboard focus follows into it. */
  const landIn = useCallback((pane: PaneNumber, shows: string) => {
    landing.current?.();
    landing.current = landFocus(() => paneLanding(pane, shows));
  }, []);
  useEffect(() => () => landing.current?.(), []);

  const routeRecord = route.kind === "record" ? recordBySlug(state.recs, route.slug) : null;
  const replaceWith = route.kind === "replace" ? route.to : "";
  useEffect(() => {
    if (replaceWith) window.location.replace(replaceWith);
  }, [replaceWith]);

  const flush = props.flush;
  /** Where the caret goes back to when the composer closes. */
  const composerReturn = useRef<FocusReturn | null>(null);
  const closeComposer = () => {
    setComposer(null);
    composerReturn.current?.restore();
    composerReturn.current = null;
  };
  const sinks: FailureSinks = { toast: (text) => toasts.show({ text }), hostLine: props.setHostError };
  const failed = (action: FailingAction) => (error: unknown) => reportFailure(action, error, sinks);

  const navigate = useCallback((target: string) => {
    window.location.hash = target;
  }, []);
  /** A screen opening a record in pane 1 (a money list row): the focus goes with it. */
  const navigateFromScreen = useCallback(
    (target: string) => {
      navigate(target);
      const next = parseRoute(target);
      if (next.kind !== "record") return;
      const record = recordBySlug(runtime.store.get().state.recs, next.slug);
      if (record) landIn(1, record.id);
    },
    [navigate, landIn, runtime],
  );

  const panes = usePaneLayout({
    initialLayout: props.initialLayout,
    hash,
    routeRecordId: routeRecord?.id ?? null,
    recs: state.recs,
    flush,
    closeSettings: props.closeSettings,
    navigate,
    refuse: (text) => toasts.show({ text }),
    failed,
    landIn,
    // A pane closed with the caret inside: the caret goes to the active pane, not the page's body.
    onClosed: () => rememberFocus().restore(),
  });
  const { layout, layoutRef, setLayout, recordOf } = panes;
  /** The transaction the active pane shows: an account or a plan has no entry details. */
  const activeRecord = transactionOnly(recordOf(layout.active));
  useEffect(() => {
    if (!activeRecord) setDetailsOpen(false);
  }, [activeRecord]);

  const actions = {
    toggleFocusMode() {
      const next = !focusMode;
      // The rail goes away in focus mode; the focus it held moves to the active pane.
      if (next) rememberFocus().restore();
      setFocusMode(next);
      void props.preferences.set(FOCUS_PREF, next);
      if (reducedMotion()) return;
      setRailMotion(next ? "leave" : "enter");
      setTimeout(() => setRailMotion(null), RAIL_SLIDE_MS);
    },
    async toggleDetails(pane: PaneNumber = layoutRef.current.active) {
      if (composer) {
        try {
          await flush();
          closeComposer();
        } catch (error) {
          failed("toggle-details")(error);
        }
        return;
      }
      if (detailsOpen) {
        setDetailsOpen(false);
        return;
      }
      setLayout(makeActive(layoutRef.current, pane));
      setDetailsOpen(true);
      setRevealing({ tab: "summary" });
    },
    async openComposer(start: ComposerStart) {
      if (composer && composer.start.entryType !== start.entryType) await flush();
      setDetailsOpen(false);
      props.closeSettings();
      if (!composer) composerReturn.current = rememberFocus();
      setComposer((open) =>
        open && open.start.entryType === start.entryType ? open : { start, key: (open?.key ?? 0) + 1 },
      );
      // A new composer puts the caret in its amount itself; an open one is asked again.
      if (composer && composer.start.entryType === start.entryType) composerRef.current?.focus();
    },
    async addExpense() {
      const folderId = route.kind === "money" ? route.folderId : null;
      await actions.openComposer({
        entryType: "Expense",
        month: today.slice(0, 7),
        currency: runtime.currencies.get().fallback,
        ...(folderId ? { folderId } : {}),
      });
    },
    async openWindow(id: string) {
      if (!props.onWindow || opening.current.has(id)) return;
      opening.current.add(id);
      try {
        await flush();
        await props.onWindow(id);
      } catch (error) {
        failed("window")(error);
      } finally {
        opening.current.delete(id);
      }
    },
    async openOverview() {
      setLayout(makeActive(layoutRef.current, 1));
      await flush();
      navigate(moneyRoute("overview"));
    },
    focusPane(pane: PaneNumber) {
      return focusRegion(REGION_ORDER, `pane-${pane}-surface`);
    },
    moveRegion: (direction: 1 | -1) => moveRegion(REGION_ORDER, direction),
  };
  /** Opens the details sidebar on a tab; an open composer is saved (or kept with its error) first. */
  const revealDetails = async (tab: "summary" | "history", pane: PaneNumber = layoutRef.current.active) => {
    if (composer) await flush();
    setComposer(null);
    setLayout(makeActive(layoutRef.current, pane));
    setDetailsOpen(true);
    setRevealing({ tab });
  };
  const openView = (view: ViewKey) => {
    setLayout(makeActive({ ...layoutRef.current, firstBlank: null }, 1));
    return flush().then(() => {
      navigate(moneyRoute(view));
      landIn(1, `view:${view}`);
    });
  };
  const frameActions: FrameActions = {
    ...actions,
    openSettings: () => props.openSettings(),
    closeSettings: () => props.closeSettings(),
    openHelp: () => keyboard.current?.openHelp(),
    addIncome: () =>
      actions.openComposer({
        entryType: "Income",
        month: today.slice(0, 7),
        currency: runtime.currencies.get().fallback,
      }),
    toggleSplit: () => panes.toggleSplit(),
    openTransaction: (id, pane) => panes.choose(pane, id),
    openView,
    fillBudgets: (fill) => openView("budgets").then(() => requestBudgetFill(fill)),
    threePanes: () => panes.threePanes(),
    addPane: () => panes.openNewPane(),
    closePane: (pane) => panes.closePane(pane),
    openWindow: props.onWindow ? (id) => actions.openWindow(id) : undefined,
    revealDetails,
    revealAttachments: (pane) => {
      const reveal = receipts.current.get(pane);
      reveal?.revealAttachments();
      return reveal !== undefined;
    },
    undo: () => runtime.dispatcher.undo(),
    redo: () => runtime.dispatcher.redo(),
    reportFailure: (text) => toasts.show({ text }),
  };
  const commandsFor = (pane: PaneNumber): WorkspaceCommands =>
    frameCommands(pane, {
      layout,
      focusMode,
      settingsOpen: props.settingsOpen,
      sidebarOpen: detailsOpen || composer !== null,
      recordOf,
      flush,
      actions: frameActions,
      controls: props.commands,
    });
  const commands = commandsFor(layout.active);

  const actionsRef = useRef(actions);
  actionsRef.current = actions;

  const services: WorkspaceServices = useMemo(
    () => ({
      openComposer: (start) => actionsRef.current.openComposer(start),
      flush,
      navigate: navigateFromScreen,
    }),
    [flush, navigateFromScreen],
  );

  // Pane 1's Back, here and in the window's title bar.
  const paneOneShows: PaneOneShows = layout.firstBlank
    ? { kind: "blank" }
    : route.kind === "money" && route.folderId === null
      ? { kind: "money-page" }
      : routeRecord
        ? { kind: "record", view: moneyViewOf(routeRecord) }
        : { kind: "other" };
  const { canBack, goBack } = useTitlebarNavigation({
    shows: paneOneShows,
    settingsOpen: props.settingsOpen,
    closeSettings: props.closeSettings,
    flush,
    leaveBlank: () => setLayout({ ...layoutRef.current, firstBlank: null }),
    navigate,
    onFailure: failed("back"),
  });

  const dragPress = (event: MouseEvent<HTMLElement>) =>
    handleDragPress(event, (message) => toasts.show({ text: message }));

  const setSheet = (width: number, when: "now" | "debounced") => {
    setLiveSheet(null);
    props.sizes.set(withSheet(props.sizes.get(), width), when);
  };
  const formulaSizes = liveSheet === null ? sizes : withSheet(sizes, liveSheet);
  const sidebarOpen = composer !== null || (detailsOpen && activeRecord !== null);
  const sheetWidth = secondPaneWidth({
    sizes: formulaSizes,
    windowWidth,
    focusMode,
    sidebar: sidebarOpen ? sidebarWidth(windowWidth) : 0,
    thirdPane: layout.third !== null,
  });

  const runCommand = (control: VaultControl | undefined) => () => {
    if (!control) return;
    Promise.resolve()
      .then(() => control.run())
      .catch(failed("pane-menu"));
  };
  const commandFailed = (action: FailingAction, error: unknown) => failed(action)(error);

  const sidebarShown = composer === null && activeRecord !== null;
  /** What a pane's surface shows, for the focus landing to wait for. */
  const paneShows = (
    pane: PaneNumber,
    record: VaultRecord | null,
    blank: boolean,
    shownId: string | null,
  ) => {
    if (pane !== 1) return shownId ?? "none";
    if (blank) return layout.firstBlank ?? "blank";
    if (record) return record.id;
    return route.kind === "money" ? `view:${route.view}` : "route";
  };
  const renderPane = (pane: PaneNumber) => {
    const record = recordOf(pane);
    const shownId = pane === 1 ? null : pane === 2 ? layout.second : layout.third;
    const blank = pane === 1 ? layout.firstBlank !== null : isBlankPaneId(shownId);
    const view = record ? (moneyViewOf(record) as ViewKey) : null;
    const word = paneWord(pane);
    const paneCommands = commandsFor(pane);
    const closePane = commandAction("close-pane", paneCommands, commandFailed);
    const back = pane === 1 ? null : pane;
    const step = (secondary: 2 | 3, direction: -1 | 1) =>
      void panes.step(secondary, direction).catch(failed("back"));
    return (
      <PaneView
        key={pane}
        pane={pane}
        active={layout.active === pane}
        {...(pane === 2 && !phone ? { width: sheetWidth } : {})}
        toolbar={{
          detailsOpen: detailsOpen && layout.active === pane,
          detailsPresent: sidebarShown,
          detailsDisabled: !detailsOpen && !transactionOnly(record),
          onDetails: commandAction("details", paneCommands, commandFailed) ?? (() => {}),
          menu: menuEntries("pane", paneCommands, commandFailed),
          ...(closePane ? { onClose: closePane } : {}),
          onDragPress: dragPress,
        }}
        navigation={{
          canBack: back === null ? canBack : panes.canStep(back, -1),
          canForward: back === null ? false : panes.canStep(back, 1),
          onBack: () => (back === null ? void goBack() : step(back, -1)),
          onForward: () => (back === null ? undefined : step(back, 1)),
          path: {
            view: record && view ? { label: VIEW_LABELS[view], route: moneyRoute(view) } : null,
            title: record ? recordTitle(record) : null,
          },
          onPath: (target) => void flush().then(() => navigate(target), failed("back")),
        }}
        entryActions={{
          label:
            pane === 1
              ? route.kind === "money" && route.folderId
                ? "Folder actions"
                : "Entry actions"
              : `${word} entry actions`,
          menuLabel: pane === 1 ? "Entry actions" : `${word} transaction actions`,
          items: record ? menuEntries(pane === 1 ? "entry" : "pane-entry", paneCommands, commandFailed) : [],
        }}
        shows={paneShows(pane, record, blank, shownId)}
        surfaceKey={
          pane === 1
            ? (record?.id ?? (blank ? (layout.firstBlank ?? "blank") : "route"))
            : (shownId ?? "none")
        }
        onActivate={() => {
          if (layoutRef.current.active !== pane) setLayout(makeActive(layoutRef.current, pane));
        }}
      >
        {pane === 1 && !blank ? <UnsavedWorkPanel /> : null}
        <PaneContent
          pane={pane}
          blank={blank}
          route={pane === 1 ? route : null}
          hash={hash}
          record={record}
          shownId={shownId}
          receiptsRef={(handle) => {
            if (handle) receipts.current.set(pane, handle);
            else receipts.current.delete(pane);
          }}
          onChoose={(id) => void panes.choose(pane, id).catch(failed("open-in-pane"))}
          onViewChange={(next) => navigate(withView(hash, next))}
        />
      </PaneView>
    );
  };

  const railUtilities = props.railUtilities;
  const newPane = commandById("new-pane")!;
  const search = commandById("search")!;
  const searchKey = search.keys!.key;
  const railTools: RailTool[] = [
    {
      id: "new-tab",
      label: labelOf(newPane, stateOf(commands)),
      icon: newPane.icon,
      run: () => void commandRun(newPane, commands)?.(),
    },
    {
      id: "search",
      label: labelOf(search, stateOf(commands)),
      icon: search.icon,
      hint: `${labelOf(search, stateOf(commands))} · ${keyHint(searchKey, "any")}`,
      keyShortcuts: ariaKeyShortcuts(searchKey),
      pressed: overlays.palette,
      expanded: overlays.palette,
      run: () => keyboard.current?.openPalette(layoutRef.current.active),
    },
    ...railUtilities
      .filter((tool) => tool.id === "theme" || tool.id === "settings" || tool.id === "lock")
      .map((tool) => ({
        id: tool.id as "theme" | "settings" | "lock",
        label: tool.label,
        icon: tool.icon,
        ...(tool.hint ? { hint: tool.hint } : {}),
        ...(tool.pressed !== undefined ? { pressed: tool.pressed } : {}),
        ...(tool.disabled ? { disabled: true } : {}),
        run: runCommand(tool),
      })),
  ];

  // While settings show, no view is the current one.
  const currentView: ViewKey | null = props.settingsOpen
    ? null
    : route.kind === "money" && !layout.firstBlank
      ? route.view
      : routeRecord
        ? (moneyViewOf(routeRecord) as ViewKey)
        : null;

  return (
    <WorkspaceServicesProvider services={services}>
      <div className="ws" data-focus-mode={focusMode ? "" : undefined} data-width={widthClass(windowWidth)}>
        {!focusMode || railMotion === "leave" ? (
          <Rail
            motion={railMotion}
            order={railOrder}
            onOrder={(order) => {
              setRailOrder(order);
              void props.preferences.set(RAIL_PREF, order);
            }}
            tools={railTools}
            navigation={
              <FinanceNav
                current={currentView}
                errorKey={hash.split("?")[0] ?? ""}
                onView={async (next) => {
                  await flush();
                  setLayout(makeActive({ ...layoutRef.current, firstBlank: null }, 1));
                  // The same view again changes no route, so settings close here too.
                  props.closeSettings();
                  navigate(moneyRoute(next));
                }}
                onEntry={(entryType) =>
                  actions.openComposer({
                    entryType,
                    month: today.slice(0, 7),
                    currency: runtime.currencies.get().fallback,
                  })
                }
              />
            }
          />
        ) : null}
        <div className="ws-panes" hidden={props.settingsOpen} inert={props.settingsOpen}>
          {renderPane(1)}
          {layout.second !== null && !phone ? (
            <Splitter
              width={liveSheet ?? rememberedSheet(sizes)}
              controls="second-note-pane"
              onLive={setLiveSheet}
              onChange={setSheet}
            />
          ) : null}
          {layout.second !== null ? renderPane(2) : null}
          {layout.third !== null ? renderPane(3) : null}
        </div>
        {props.settingsOpen ? (
          <div className="ws-settings" data-region="settings">
            <div className="ws-drag-strip" onMouseDown={dragPress} />
            {props.renderSettings()}
          </div>
        ) : null}
        {composer ? (
          <div className="ws-details" data-region="composer">
            <Composer key={composer.key} ref={composerRef} start={composer.start} onClose={closeComposer} />
          </div>
        ) : activeRecord ? (
          <div className="ws-details" data-region="details">
            <DetailsSidebar
              key={activeRecord.id}
              ref={sidebarRef}
              record={activeRecord}
              expanded={detailsOpen}
              onExpandedChange={setDetailsOpen}
            />
          </div>
        ) : null}
      </div>
      {props.hostError ? (
        <p role="alert" className="line-error ws-host-error">
          {props.hostError}
        </p>
      ) : null}
      <footer className="ws-footer">Encrypted on this device</footer>
      <KeyboardLayer
        ref={keyboard}
        commands={commands}
        transactions={() => transactionRows(runtime.store.get().state)}
        onOverlaysChange={setOverlays}
      />
      <ToastHost
        queue={toasts}
        undoList={() => runtime.dispatcher.undoList()}
        subscribeUndo={(listener) => runtime.dispatcher.subscribe(listener)}
        undo={(txId) => void runtime.dispatcher.undo(txId)}
      />
    </WorkspaceServicesProvider>
  );
}

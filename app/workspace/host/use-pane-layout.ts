// The panes of the frame: which record or blank pane each shows, which is active, the
// histories of panes 2 and 3, and the actions that open, choose in and close panes. The rules
// are pane-rules.ts and pane-history.ts; this hook applies them after a flush and keeps pane 1
// in step with the route.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { VaultRecord } from "../../store/types";
import { recordRoute } from "../routing/money-routes";
import type { FailingAction } from "../state/failures";
import {
  NO_HISTORIES,
  canStep,
  historiesAfterClose,
  historyStep,
  recordShown,
  type PaneHistories,
} from "./pane-history";
import {
  blankPaneId,
  chooseInPane,
  closePane,
  closeSplit,
  isBlankPaneId,
  openInPane,
  openNewPane,
  paneRecord,
  routedLayout,
  threePanes,
  twinPane,
  type PaneLayout,
  type PaneNumber,
} from "./pane-rules";

export interface PaneLayoutOptions {
  readonly initialLayout: PaneLayout;
  /** The window's route; each change shows the route in pane 1 again. */
  readonly hash: string;
  /** The record pane 1's route names, if any. */
  readonly routeRecordId: string | null;
  readonly recs: ReadonlyMap<string, VaultRecord>;
  readonly flush: () => Promise<void>;
  readonly closeSettings: () => void;
  readonly navigate: (target: string) => void;
  /** A refused pane change (a toast with the rule's sentence). */
  readonly refuse: (text: string) => void;
  readonly failed: (action: FailingAction) => (error: unknown) => void;
  /** The caret follows into a pane that now shows what the person chose. */
  readonly landIn: (pane: PaneNumber, shows: string) => void;
  /** A pane has closed (a caret it held must go somewhere). */
  readonly onClosed: () => void;
}

export function usePaneLayout(options: PaneLayoutOptions) {
  const { flush, failed, refuse, landIn } = options;
  const [layout, setLayoutState] = useState<PaneLayout>(options.initialLayout);
  const layoutRef = useRef(layout);
  const setLayout = useCallback((next: PaneLayout) => {
    layoutRef.current = next;
    setLayoutState(next);
  }, []);
  const [histories, setHistories] = useState<PaneHistories>(NO_HISTORIES);

  const recs = options.recs;
  const pane1Record = layout.firstBlank ? null : options.routeRecordId;
  const available = useCallback(
    (id: string) => {
      const record = recs.get(id);
      return record !== undefined && !record.archived;
    },
    [recs],
  );
  const context = useMemo(() => ({ pane1Record, available }), [pane1Record, available]);
  /** The record a pane shows, when it exists and is not archived. */
  const recordOf = (pane: PaneNumber): VaultRecord | null => {
    const id = paneRecord(layout, pane, pane1Record);
    const record = id ? recs.get(id) : undefined;
    return record && !record.archived ? record : null;
  };

  /**
   * Closes pane 2 or 3 (or only applies `from` when `pane` is null). Every close, asked for
   * or caused by pane 1 showing the same record, moves the histories alike.
   */
  const closeSecondary = (from: PaneLayout, pane: 2 | 3 | null) => {
    if (pane === null) {
      if (from !== layoutRef.current) setLayout(from);
      return;
    }
    setLayout(closePane(from, pane));
    setHistories((all) => historiesAfterClose(all, pane));
  };

  // A route change shows the route in pane 1 again and closes settings; a record shown in
  // pane 1 closes its twin in another pane.
  const lastHash = useRef(options.hash);
  useEffect(() => {
    if (lastHash.current === options.hash) return;
    lastHash.current = options.hash;
    const routed = routedLayout(layoutRef.current);
    closeSecondary(routed, twinPane(routed, options.routeRecordId));
    options.closeSettings();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only the route itself matters here
  }, [options.hash]);
  useEffect(() => {
    const twin = twinPane(layoutRef.current, pane1Record);
    if (twin !== null) closeSecondary(layoutRef.current, twin);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- closeSecondary only sets state
  }, [pane1Record]);

  const showInHistory = (pane: 2 | 3, id: string | null) => {
    if (!id || isBlankPaneId(id)) return;
    setHistories((all) => ({ ...all, [pane]: recordShown(all[pane], id) }));
  };
  const newBlank = () => blankPaneId(crypto.randomUUID());

  /** Not shown in pane 1 or the other secondary pane, and still there. */
  const usableIn = (pane: 2 | 3) => (id: string) =>
    available(id) && id !== pane1Record && id !== (pane === 2 ? layout.third : layout.second);
  const blankSecondary = (pane: 2 | 3) => isBlankPaneId(pane === 2 ? layout.second : layout.third);

  const actions = {
    async openNewPane() {
      try {
        await flush();
        const change = openNewPane(layoutRef.current, newBlank());
        if (!change.ok) {
          refuse(change.refusal);
          return;
        }
        setLayout(change.layout);
        options.closeSettings();
        // The new pane opens blank, with the caret on its chooser.
        const pane = change.layout.third !== null ? 3 : 2;
        const blank = pane === 3 ? change.layout.third : change.layout.second;
        if (blank) landIn(pane, blank);
      } catch (error) {
        failed("open-pane")(error);
      }
    },
    async toggleSplit() {
      if (layoutRef.current.second === null) return actions.openNewPane();
      try {
        await flush();
        setLayout(closeSplit(layoutRef.current));
        // A pane opened later is a new pane, with nothing behind its Back.
        setHistories(NO_HISTORIES);
        options.onClosed();
      } catch (error) {
        failed("close-split")(error);
      }
    },
    async threePanes() {
      try {
        await flush();
        setLayout(threePanes(layoutRef.current, newBlank));
        options.closeSettings();
      } catch (error) {
        failed("open-pane")(error);
      }
    },
    async openInPane(id: string | null) {
      if (id === null) return actions.openNewPane();
      try {
        await flush();
        const change = openInPane(layoutRef.current, id, context);
        if (!change.ok) {
          refuse(change.refusal);
          return;
        }
        setLayout(change.layout);
        showInHistory(change.layout.third === id ? 3 : 2, id);
        options.closeSettings();
      } catch (error) {
        failed("open-in-pane")(error);
      }
    },
    async choose(pane: PaneNumber, id: string, fromHistory?: PaneHistories) {
      await flush();
      const change = chooseInPane(layoutRef.current, pane, id, context);
      if (!change.ok) {
        refuse(change.refusal);
        return;
      }
      setLayout(change.layout);
      if (pane === 1) {
        const record = recs.get(id);
        if (record) options.navigate(recordRoute(record.slug));
      } else if (fromHistory) setHistories(fromHistory);
      else showInHistory(pane, id);
      // Back and forward keep the focus on their buttons, to be pressed again.
      if (!fromHistory) landIn(pane, id);
    },
    async closePane(pane: 2 | 3) {
      try {
        await flush();
        closeSecondary(layoutRef.current, pane);
        options.onClosed();
      } catch (error) {
        failed("close-pane")(error);
      }
    },
    /** Whether a secondary pane's back (-1) or forward (1) has a record to go to. */
    canStep(pane: 2 | 3, direction: -1 | 1): boolean {
      return canStep(histories[pane], direction, usableIn(pane), blankSecondary(pane));
    },
    /** Back or forward in a secondary pane: chooses the nearest usable record of its history. */
    async step(pane: 2 | 3, direction: -1 | 1) {
      const found = historyStep(histories[pane], direction, usableIn(pane), blankSecondary(pane));
      if (!found) return;
      await actions.choose(pane, found.id, { ...histories, [pane]: found.history } as PaneHistories);
    },
  };

  return { layout, layoutRef, setLayout, pane1Record, recordOf, ...actions };
}

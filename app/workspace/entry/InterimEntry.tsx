// Until the workspace host with its panes exists: one column with the money routes (the
// rail's quick entry and finance navigation, the money page, a record's screen) and the
// composer or the details sidebar beside it. The host will place the same pieces in panes.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { itemBySlug } from "../../store/records/records";
import type { WorkspaceCommands } from "../palette/workspace-commands";
import { ReceiptsBlock, type ReceiptsBlockHandle } from "../receipts/ReceiptsBlock";
import { moneyRoute, recordRoute } from "../routing/money-routes";
import { MoneyRoutes } from "../routing/MoneyRoutes";
import { focusableWithin } from "../../ui/focus";
import { useToasts, useToday, useVaultState } from "../state/runtime-context";
import {
  WorkspaceServicesProvider,
  type ComposerStart,
  type WorkspaceServices,
} from "../state/workspace-services";
import { Composer, type ComposerHandle } from "./Composer";
import { DetailsSidebar, type DetailsSidebarHandle } from "./DetailsSidebar";
import { TransactionRoute } from "./TransactionPage";

function subscribeHash(listener: () => void): () => void {
  window.addEventListener("hashchange", listener);
  return () => window.removeEventListener("hashchange", listener);
}

/** The record slug of a "#/notes/{slug}" route, or null. */
export function recordSlugOf(hash: string): string | null {
  const match = /^#\/notes\/([^?/]+)$/.exec(hash);
  return match ? decodeURIComponent(match[1]!) : null;
}

const paneOne = () => document.querySelector<HTMLElement>("[data-tab-pane='1']");

function focusPaneOne(): void {
  const pane = paneOne();
  if (!pane) return;
  (pane.querySelector<HTMLElement>("input[type='search']") ?? focusableWithin(pane)[0])?.focus();
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export interface InterimEntryProps {
  flush: () => Promise<void>;
  /** Hands the keyboard layer what this frame can do (and `{}` when it goes away). */
  onCommands?: (commands: WorkspaceCommands) => void;
}

export function InterimEntry({ flush, onCommands }: InterimEntryProps) {
  const state = useVaultState();
  const today = useToday();
  const hash = useSyncExternalStore(subscribeHash, () => window.location.hash);
  const [composer, setComposer] = useState<{ start: ComposerStart; key: number } | null>(null);
  const [expanded, setExpanded] = useState(false);
  const composerRef = useRef<ComposerHandle>(null);
  const sidebarRef = useRef<DetailsSidebarHandle>(null);
  const receiptsRef = useRef<ReceiptsBlockHandle>(null);

  const slug = recordSlugOf(hash);
  const record = slug ? itemBySlug(state, slug) : undefined;
  const navigate = useCallback((route: string) => {
    window.location.hash = route;
  }, []);
  const openComposer = useCallback((start: ComposerStart) => {
    setExpanded(false);
    setComposer((open) =>
      open && open.start.entryType === start.entryType ? open : { start, key: (open?.key ?? 0) + 1 },
    );
    requestAnimationFrame(() => composerRef.current?.focus());
    return Promise.resolve();
  }, []);
  const services: WorkspaceServices = useMemo(
    () => ({ openComposer, flush, navigate }),
    [openComposer, flush, navigate],
  );
  useEffect(() => {
    if (!record) setExpanded(false);
  }, [record]);

  const toasts = useToasts();
  const stateRef = useRef(state);
  stateRef.current = state;
  const commands = useMemo((): WorkspaceCommands => {
    const start = (entryType: "Expense" | "Income") => () =>
      openComposer({ entryType, month: today.slice(0, 7), currency: "EUR" });
    const go = async (route: string) => {
      await flush();
      navigate(route);
    };
    const entry: WorkspaceCommands = record
      ? {
          toggleDetails: () => {
            if (expanded) setExpanded(false);
            else {
              setComposer(null);
              sidebarRef.current?.reveal("summary");
            }
          },
          openOutline: () => {
            setComposer(null);
            sidebarRef.current?.reveal("summary");
          },
          openHistory: () => {
            setComposer(null);
            sidebarRef.current?.reveal("history");
          },
          addFiles: () => receiptsRef.current?.revealAttachments(),
          renameTransaction: async () => {
            await flush();
            document
              .querySelector<HTMLInputElement>("[data-tab-pane] input[aria-label='Description']")
              ?.focus();
          },
        }
      : {};
    return {
      ...entry,
      state: { activePane: 1, activeRecord: record !== undefined },
      addExpense: start("Expense"),
      addIncome: start("Income"),
      openView: (view) => go(moneyRoute(view)),
      openOverview: () =>
        void go("#/notes?library=all").then(
          () => requestAnimationFrame(() => focusPaneOne()),
          (error: unknown) => toasts.show({ text: `Error: ${messageOf(error)}` }),
        ),
      openTransaction: async (id) => {
        const chosen = stateRef.current.recs.get(id);
        if (!chosen || chosen.archived) throw new Error("This transaction is no longer available");
        await go(recordRoute(chosen.slug));
      },
    };
  }, [record, expanded, today, flush, navigate, openComposer, toasts]);
  useEffect(() => {
    onCommands?.(commands);
  }, [commands, onCommands]);
  useEffect(() => () => onCommands?.({}), [onCommands]);

  return (
    <WorkspaceServicesProvider services={services}>
      <div className="entry-frame">
        <div className="entry-frame-main" data-tab-pane="1">
          <MoneyRoutes
            hash={hash}
            screens={{
              transaction: (shown) => (
                <>
                  <div role="toolbar" aria-label="Entry commands" className="entry-toolbar">
                    <button
                      type="button"
                      className="button"
                      onClick={() => receiptsRef.current?.revealAttachments()}
                    >
                      Attach receipt
                    </button>
                    <button
                      type="button"
                      className="button"
                      aria-expanded={expanded}
                      aria-controls="note-details-sidebar"
                      onClick={() => {
                        if (expanded) setExpanded(false);
                        else {
                          setComposer(null);
                          sidebarRef.current?.reveal("summary");
                        }
                      }}
                    >
                      {expanded ? "Hide right sidebar" : "Show right sidebar"}
                    </button>
                  </div>
                  <TransactionRoute id={shown.id} />
                  <ReceiptsBlock
                    key={shown.id}
                    ref={receiptsRef}
                    noteId={shown.id}
                    title={typeof shown.title === "string" ? shown.title : ""}
                  />
                </>
              ),
            }}
          />
        </div>
        {composer ? (
          <Composer
            key={composer.key}
            ref={composerRef}
            start={composer.start}
            onClose={() => setComposer(null)}
          />
        ) : record ? (
          <DetailsSidebar
            ref={sidebarRef}
            record={record}
            expanded={expanded}
            onExpandedChange={setExpanded}
          />
        ) : null}
      </div>
    </WorkspaceServicesProvider>
  );
}

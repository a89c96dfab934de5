// Until the workspace host exists: the entry screens inside the interim frame. A record
// route "#/notes/{slug}" shows the transaction page with its files and details sidebar;
// "Add expense" opens the composer. The host will place the same pieces in its panes.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { readMoneyDetails } from "../../money/money-details";
import { transactionRows } from "../../money/transactions";
import { itemBySlug } from "../../store/records/records";
import { itemSlug } from "../../store/records/views";
import { ReceiptsBlock, type ReceiptsBlockHandle } from "../receipts/ReceiptsBlock";
import { useToday, useVaultState } from "../state/runtime-context";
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

export function InterimEntry({ flush }: { flush: () => Promise<void> }) {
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

  const recent = transactionRows(state).slice(-8).reverse();
  const start = (entryType: ComposerStart["entryType"]) =>
    void openComposer({ entryType, month: today.slice(0, 7), currency: "EUR" });

  return (
    <WorkspaceServicesProvider services={services}>
      <div className="entry-frame">
        <div className="entry-frame-main">
          <div role="toolbar" aria-label="Entry commands" className="entry-toolbar">
            <button type="button" className="button button-primary" onClick={() => start("Expense")}>
              Add expense
            </button>
            <button type="button" className="button" onClick={() => start("Income")}>
              Add income
            </button>
            {record ? (
              <>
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
              </>
            ) : null}
          </div>
          {record ? (
            <>
              <TransactionRoute id={record.id} />
              <ReceiptsBlock
                key={record.id}
                ref={receiptsRef}
                noteId={record.id}
                title={typeof record.title === "string" ? record.title : ""}
              />
            </>
          ) : recent.length > 0 ? (
            <nav aria-label="Recent transactions" className="entry-recent">
              <ul>
                {recent.map((row) => {
                  const d = readMoneyDetails(row.record);
                  return (
                    <li key={row.record.id}>
                      <a href={`#/notes/${encodeURIComponent(itemSlug(row.record))}`}>{row.record.title}</a>
                      <span className="entry-recent-meta">{`${d.date} · ${d.amount} ${d.currency}`}</span>
                    </li>
                  );
                })}
              </ul>
            </nav>
          ) : null}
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

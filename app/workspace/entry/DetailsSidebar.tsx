// The transaction details sidebar: Summary (the stored values, tags, files) and History
// (activity and earlier memos). Opening remembers the focus; closing gives it back.
import { forwardRef, useEffect, useImperativeHandle, useLayoutEffect, useRef, useState } from "react";
import { amountToCents, formatCurrency } from "../../money/amounts";
import { shownDay } from "../../money/day-text";
import { parseTags, readMoneyDetails } from "../../money/money-details";
import { categoriesText } from "../../money/transactions";
import { attachmentsOf, revisionsOf } from "../../notes/notebook";
import { handleDragPress } from "../../bridge";
import { ActivitySection } from "../../ui/ActivitySection";
import { rememberFocus, type FocusReturn } from "../../ui/focus";
import type { VaultRecord } from "../../store/types";
import { useRuntime, useWindowSnapshot } from "../state/runtime-context";
import { payeeLabel, sidebarEyebrow, stampText } from "./entry-draft";

export type DetailsTab = "summary" | "history";

export interface DetailsSidebarProps {
  record: VaultRecord;
  expanded: boolean;
  onExpandedChange: (expanded: boolean) => void;
}

export interface DetailsSidebarHandle {
  getOpen(): boolean;
  toggle(): void;
  reveal(tab: string): void;
}

export const SLIDE_OUT_MS = 200;

function reducedMotion(): boolean {
  return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
}

function kilobytes(size: number): number {
  return Math.max(1, Math.ceil(size / 1024));
}

function amountText(amount: string, currency: string): string {
  try {
    return formatCurrency(amountToCents(amount, currency), currency);
  } catch {
    return amount;
  }
}

export const DetailsSidebar = forwardRef<DetailsSidebarHandle, DetailsSidebarProps>(function DetailsSidebar(
  { record, expanded, onExpandedChange },
  ref,
) {
  const runtime = useRuntime();
  const snap = useWindowSnapshot();
  const [tab, setTab] = useState<DetailsTab>("summary");
  const [shown, setShown] = useState(expanded);
  const [closing, setClosing] = useState(false);
  const returnTo = useRef<FocusReturn | null>(null);
  const tabButtons = useRef<Record<DetailsTab, HTMLButtonElement | null>>({ summary: null, history: null });
  const [focusTab, setFocusTab] = useState(0);
  const expandedRef = useRef(expanded);
  useLayoutEffect(() => {
    expandedRef.current = expanded;
  });

  // Slide in on open; stay mounted for the slide out, unless motion is reduced.
  useEffect(() => {
    if (expanded) {
      if (!shown) returnTo.current = rememberFocus();
      setShown(true);
      setClosing(false);
      return;
    }
    if (!shown) return;
    returnTo.current?.restoreNow();
    returnTo.current = null;
    if (reducedMotion()) {
      setShown(false);
      return;
    }
    setClosing(true);
    const timer = setTimeout(() => {
      setShown(false);
      setClosing(false);
    }, SLIDE_OUT_MS);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- reacts to the flag only
  }, [expanded]);

  // reveal() focuses the pressed tab once the sidebar is on screen.
  const pendingFocus = useRef(false);
  useEffect(() => {
    if (!pendingFocus.current || !shown) return;
    pendingFocus.current = false;
    tabButtons.current[tab]?.focus();
  }, [focusTab, tab, shown]);

  useImperativeHandle(ref, () => ({
    getOpen: () => expandedRef.current,
    toggle: () => onExpandedChange(!expandedRef.current),
    reveal: (name: string) => {
      if (!expandedRef.current) returnTo.current = rememberFocus();
      setTab(name === "history" ? "history" : "summary");
      onExpandedChange(true);
      pendingFocus.current = true;
      setFocusTab((n) => n + 1);
    },
  }));

  if (!shown) return null;
  const details = readMoneyDetails(record);
  const title = typeof record.title === "string" ? record.title : "";
  const tags = parseTags(details.tags);
  const notebook = runtime.notebook();
  const files = attachmentsOf(notebook, record.id);
  const revisions = revisionsOf(notebook, record.id).slice().reverse();

  return (
    <aside
      id="note-details-sidebar"
      className={closing ? "details-sidebar details-closing" : "details-sidebar"}
      aria-label={`Transaction details for ${title}`}
      onKeyDownCapture={(event) => {
        if (event.key !== "Escape" || event.defaultPrevented) return;
        event.preventDefault();
        event.stopPropagation();
        onExpandedChange(false);
      }}
    >
      <div
        className="side-chrome"
        onMouseDown={(event) =>
          handleDragPress(event, (text) => runtime.toasts.show({ text, tone: "error" }))
        }
      >
        <div className="details-tabs">
          {(["summary", "history"] as const).map((name) => (
            <button
              key={name}
              ref={(el) => {
                tabButtons.current[name] = el;
              }}
              type="button"
              className="details-tab"
              aria-pressed={tab === name}
              onClick={() => setTab(name)}
            >
              {name === "summary" ? "Summary" : "History"}
            </button>
          ))}
        </div>
        <button
          type="button"
          className="icon-button"
          aria-label="Close transaction details"
          onClick={() => onExpandedChange(false)}
        >
          ×
        </button>
      </div>
      <header className="details-head">
        <p className="eyebrow">{sidebarEyebrow(details.entryType)}</p>
        <h2 className="details-title">{title}</h2>
        <p className="details-amount">{amountText(details.amount, details.currency)}</p>
      </header>
      {tab === "summary" ? (
        <div className="details-body">
          <dl className="details-list">
            <dt>Date</dt>
            <dd>{shownDay(details.date)}</dd>
            <dt>Category</dt>
            <dd>{categoriesText(details)}</dd>
            {details.payee.trim() !== "" ? (
              <>
                <dt>{payeeLabel(details.entryType)}</dt>
                <dd>{details.payee}</dd>
              </>
            ) : null}
            {details.account.trim() !== "" ? (
              <>
                <dt>Account</dt>
                <dd>{details.account}</dd>
              </>
            ) : null}
            <dt>Currency</dt>
            <dd>{details.currency}</dd>
            <dt>Created</dt>
            <dd>{stampText(record.created)}</dd>
            <dt>Updated</dt>
            <dd>{stampText(record.updated)}</dd>
          </dl>
          {tags.length > 0 ? (
            <section className="details-section" aria-label="Tags">
              <h3 className="entry-subheading">Tags</h3>
              <ul className="entry-chips">
                {tags.map((t) => (
                  <li key={t} className="entry-chip">{`#${t}`}</li>
                ))}
              </ul>
            </section>
          ) : null}
          <section className="details-section" aria-label="Receipts & files">
            <h3 className="entry-subheading">Receipts &amp; files</h3>
            {files.length > 0 ? (
              <ul className="details-files">
                {files.map((f) => (
                  <li key={f.id}>
                    <span className="receipts-name">{f.name}</span>
                    <span className="receipts-meta">{`${kilobytes(f.size)} KB · encrypted`}</span>
                  </li>
                ))}
              </ul>
            ) : (
              <p className="field-note">Use “Attach receipt” in the transaction menu to add a file.</p>
            )}
          </section>
        </div>
      ) : (
        <div className="details-body">
          <ActivitySection
            recordId={record.id}
            {...(record.ids ? { formerIds: record.ids } : {})}
            version={snap.version}
            now={snap.now}
            query={(id) => runtime.backend.activity(id)}
          />
          {revisions.length > 0 ? (
            <section className="details-section" aria-label="Previous memos">
              <h3 className="entry-subheading">Previous memos</h3>
              {revisions.map((r) => (
                <details key={r.id} className="details-memo">
                  <summary>{stampText(r.at)}</summary>
                  <pre>{r.body}</pre>
                </details>
              ))}
            </section>
          ) : null}
        </div>
      )}
    </aside>
  );
});

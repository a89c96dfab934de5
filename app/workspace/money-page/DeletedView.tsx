import { useMemo, useRef, useState } from "react";
import { messageOf } from "../../store/engine/op-error";
import { relativeStamp } from "../../dates/days";
import { getDisplayLocale } from "../../money/amounts";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { useDispatch, useVaultState } from "../state/runtime-context";
import { accountsById, deletedEntries, type DeletedEntry } from "./deleted-entries";
import type { PageApi } from "./page-api";
import { ErrorLine } from "../../ui/ErrorLine";

/** The question before an entry leaves the vault for good. */
export function purgeQuestion(title: string): string {
  return `${title} will be removed from this vault for good, with its memo and files. This cannot be undone.`;
}

/** "Deleted": every deleted entry with a way back, or out for good. */
export function DeletedView({ api }: { api: PageApi }) {
  const vault = useVaultState();
  const dispatch = useDispatch();
  const entries = useMemo(
    () => deletedEntries(vault.recs.values(), api.folderId, accountsById(vault.recs.values())),
    [vault, api.folderId],
  );
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState("");
  const [purging, setPurging] = useState<DeletedEntry | null>(null);
  const headingRef = useRef<HTMLHeadingElement>(null);
  const opener = useRef<HTMLElement | null>(null);
  const now = `${api.today}T23:59:59`;

  const run = async (op: "money.entry.restore" | "money.entry.purge", id: string) => {
    setBusy(id);
    setError("");
    try {
      const result = await dispatch(op, { id });
      if (!result.ok && !result.cancelled) setError(`Error: ${result.error.message}`);
    } catch (failure) {
      setError(`Error: ${messageOf(failure)}`);
    } finally {
      setBusy(null);
      // The row is gone with its buttons: the caret waits on the heading.
      if (!document.activeElement || document.activeElement === document.body) headingRef.current?.focus();
    }
  };

  return (
    <section className="mp-card mp-deleted" aria-labelledby="mp-deleted-title">
      <div className="mp-card-head">
        <h2 id="mp-deleted-title" ref={headingRef} tabIndex={-1}>
          Deleted entries
        </h2>
        <p className="mp-caption">
          Deleted entries count in no list, total or figure. Restore one to put it back as it was.
        </p>
      </div>
      <ErrorLine text={error} />
      {entries.length === 0 ? (
        <p className="mp-empty">Nothing is deleted.</p>
      ) : (
        <ul className="mp-deleted-list" aria-label="Deleted entries">
          {entries.map((entry) => (
            <li key={entry.record.id} className="mp-deleted-row" aria-label={entry.title}>
              <span className="txn-text">
                <strong className="txn-title">{entry.title}</strong>
                <span className="txn-line">
                  {entry.line} · deleted {relativeStamp(entry.deleted, now, getDisplayLocale())}
                </span>
              </span>
              <span className="txn-amount-text">{entry.amount}</span>
              <span className="mp-deleted-actions">
                <button
                  type="button"
                  className="button"
                  disabled={busy !== null}
                  aria-label={`Restore ${entry.title}`}
                  onClick={() => void run("money.entry.restore", entry.record.id)}
                >
                  Restore
                </button>
                <button
                  type="button"
                  className="button button-danger"
                  disabled={busy !== null}
                  aria-label={`Delete ${entry.title} permanently`}
                  onClick={(e) => {
                    opener.current = e.currentTarget;
                    setPurging(entry);
                  }}
                >
                  Delete permanently
                </button>
              </span>
            </li>
          ))}
        </ul>
      )}
      {purging ? (
        <ConfirmDialog
          title="Delete permanently?"
          message={purgeQuestion(purging.title)}
          confirmLabel="Delete permanently"
          danger
          onCancel={() => {
            setPurging(null);
            opener.current?.focus();
          }}
          onConfirm={() => {
            const id = purging.record.id;
            setPurging(null);
            void run("money.entry.purge", id);
          }}
        />
      ) : null}
    </section>
  );
}

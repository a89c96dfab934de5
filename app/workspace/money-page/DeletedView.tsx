import { useMemo, useState } from "react";
import { messageOf } from "../../store/engine/op-error";
import { relativeStamp } from "../../dates/days";
import { useDispatch, useVaultState } from "../state/runtime-context";
import { deletedEntries } from "./deleted-entries";
import type { PageApi } from "./page-api";

/** "Deleted": every deleted entry with a way back. */
export function DeletedView({ api }: { api: PageApi }) {
  const vault = useVaultState();
  const dispatch = useDispatch();
  const entries = useMemo(() => deletedEntries(vault.recs.values(), api.folderId), [vault, api.folderId]);
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState("");
  const now = `${api.today}T23:59:59`;

  const restore = async (id: string) => {
    setBusy(id);
    setError("");
    try {
      const result = await dispatch("money.entry.restore", { id });
      if (!result.ok && !result.cancelled) setError(`Error: ${result.error.message}`);
    } catch (failure) {
      setError(`Error: ${messageOf(failure)}`);
    } finally {
      setBusy(null);
    }
  };

  return (
    <section className="mp-card mp-deleted" aria-labelledby="mp-deleted-title">
      <div className="mp-card-head">
        <h2 id="mp-deleted-title">Deleted entries</h2>
        <p className="mp-caption">
          Deleted entries count in no list, total or figure. Restore one to put it back as it was.
        </p>
      </div>
      {error ? (
        <p role="alert" className="line-error">
          {error}
        </p>
      ) : null}
      {entries.length === 0 ? (
        <p className="mp-empty">Nothing is deleted.</p>
      ) : (
        <ul className="mp-deleted-list" aria-label="Deleted entries">
          {entries.map((entry) => (
            <li key={entry.record.id} className="mp-deleted-row" aria-label={entry.title}>
              <span className="txn-text">
                <strong className="txn-title">{entry.title}</strong>
                <span className="txn-line">
                  {entry.line} · deleted {relativeStamp(entry.deleted, now)}
                </span>
              </span>
              <span className="txn-amount-text">{entry.amount}</span>
              <button
                type="button"
                className="button"
                disabled={busy !== null}
                aria-label={`Restore ${entry.title}`}
                onClick={() => void restore(entry.record.id)}
              >
                Restore
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

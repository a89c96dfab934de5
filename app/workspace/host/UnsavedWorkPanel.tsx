// Work whose screen closed while it was still unsaved: save it, download a copy, or discard it.
import { useState, useSyncExternalStore } from "react";
import { useUnsavedWork } from "../state/runtime-context";
import { ErrorLine } from "../../ui/ErrorLine";

export const UNSAVED_WORK_TEXT =
  "This work remains in this tab. Save it before locking, download a decrypted recovery copy, or discard it deliberately.";

export function UnsavedWorkPanel() {
  const unsavedWork = useUnsavedWork();
  const entries = useSyncExternalStore(unsavedWork.subscribe, unsavedWork.recovered);
  const [busy, setBusy] = useState<number | null>(null);
  if (entries.length === 0) return null;
  return (
    <section className="ws-unsaved" aria-label="Unsaved file and drawing recovery">
      <h2 className="ws-unsaved-title">Unsaved work</h2>
      <p className="ws-unsaved-text">{UNSAVED_WORK_TEXT}</p>
      <ul className="ws-unsaved-list">
        {entries.map((entry) => (
          <li key={entry.id} className="ws-unsaved-entry">
            <span className="ws-unsaved-name">{entry.title}</span>
            <div className="ws-unsaved-actions">
              <button
                type="button"
                className="button"
                disabled={busy === entry.id}
                onClick={() => {
                  setBusy(entry.id);
                  // A failure is kept on the entry and shown below it.
                  unsavedWork
                    .save(entry.id)
                    .catch(() => undefined)
                    .finally(() => setBusy(null));
                }}
              >
                Save recovered work
              </button>
              {entry.hasDownload ? (
                <button type="button" className="button" onClick={() => unsavedWork.download(entry.id)}>
                  Download recovered copy
                </button>
              ) : null}
              <button
                type="button"
                className="button button-danger"
                onClick={() => unsavedWork.discard(entry.id)}
              >
                Discard recovered work
              </button>
            </div>
            <ErrorLine text={entry.error} />
          </li>
        ))}
      </ul>
    </section>
  );
}

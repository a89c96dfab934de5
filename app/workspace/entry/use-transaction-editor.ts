// The transaction page's editing state: the draft against the stored base values, the
// 700 ms autosave, a save that waits for a running one, and reloading when the record
// changes elsewhere while nothing is typed. A refused save keeps the draft.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { detailsText, normalizeEntry, validateMoneyDetails } from "../../money/money-details";
import { DETAILS_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { contentHash } from "../../store/records/content-hash";
import type { VaultRecord } from "../../store/types";
import { useDispatch } from "../state/runtime-context";
import {
  draftKeptText,
  entryError,
  sameSnapshot,
  snapshotOfRecord,
  type EntryError,
  type EntrySnapshot,
} from "./entry-draft";
import { messageOf } from "../../store/engine/op-error";
import { SCREEN_SHOWS_FAILURE } from "../state/failures";
import { useUnsavedGuard } from "../state/use-unsaved-guard";

export const AUTOSAVE_MS = 700;
export const IDLE_STATUS = "Changes save automatically on this device.";
export const UNSAVED = "Unsaved changes";
export const SAVED = "Saved on this device";

interface BaseValues {
  details: string | null;
  title: string;
  body: string;
}

function baseOf(record: VaultRecord, memo: string): BaseValues {
  return {
    details: notePropertyText(record, DETAILS_PROPERTY),
    title: typeof record.title === "string" ? record.title : "",
    body: contentHash(memo),
  };
}

const sameBase = (a: BaseValues, b: BaseValues) =>
  a.details === b.details && a.title === b.title && a.body === b.body;

export interface TransactionEditor {
  snapshot: EntrySnapshot;
  edit(next: EntrySnapshot): void;
  busy: boolean;
  status: string;
  error: EntryError | null;
  /** Saves now (the timer, "Save transaction", the guard); rejects with the shown failure. */
  save(): Promise<void>;
  /** Reloads the stored values ("Discard changes", "Discard detail changes"). */
  reload(): void;
  showError(text: string): void;
}

export function useTransactionEditor(record: VaultRecord, storedMemo: string): TransactionEditor {
  const dispatch = useDispatch();
  const [snapshot, setSnapshot] = useState<EntrySnapshot>(() => snapshotOfRecord(record, storedMemo));
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState("");
  const [error, setError] = useState<EntryError | null>(null);
  const saved = useRef<EntrySnapshot>(snapshot);
  const base = useRef<BaseValues>(baseOf(record, storedMemo));
  const current = useRef<EntrySnapshot>(snapshot);
  const running = useRef<Promise<void> | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const stored = useRef({ record, storedMemo });
  useLayoutEffect(() => {
    stored.current = { record, storedMemo };
  });

  const dirty = useCallback(() => !sameSnapshot(current.current, saved.current), []);
  const stopTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  const reload = useCallback(() => {
    stopTimer();
    const { record: rec, storedMemo: memo } = stored.current;
    const fresh = snapshotOfRecord(rec, memo);
    saved.current = fresh;
    current.current = fresh;
    base.current = baseOf(rec, memo);
    setSnapshot(fresh);
    setStatus("");
    setError(null);
  }, []);

  const saveOnce = useCallback(async (): Promise<void> => {
    if (!dirty()) return;
    const snap = current.current;
    setBusy(true);
    try {
      const { details, title } = normalizeEntry(snap.draft, snap.description);
      const valid = validateMoneyDetails(details);
      const done = await dispatch(
        "money.transaction.update",
        {
          id: stored.current.record.id,
          baseDetails: base.current.details,
          baseTitle: base.current.title,
          baseBody: base.current.body,
          details: valid,
          title,
          body: snap.memo,
        },
        SCREEN_SHOWS_FAILURE,
      );
      if (!done.ok) throw done.error;
      // What the operation wrote: the validated details serialised, the title, the memo.
      base.current = { details: detailsText(valid), title, body: contentHash(snap.memo) };
      const written: EntrySnapshot = { draft: { ...valid }, description: title, memo: snap.memo };
      saved.current = written;
      if (current.current === snap) {
        current.current = written;
        setSnapshot(written);
      }
      setError(null);
      setStatus(dirty() ? UNSAVED : SAVED);
    } catch (failure) {
      const text = draftKeptText(messageOf(failure));
      setError(entryError(text, failure));
      setStatus(UNSAVED);
      throw new Error(text, { cause: failure });
    } finally {
      setBusy(false);
    }
  }, [dirty, dispatch]);

  const save = useCallback(async (): Promise<void> => {
    stopTimer();
    if (running.current) {
      await running.current.catch(() => undefined);
      if (!dirty()) return;
      return save();
    }
    const run = saveOnce();
    running.current = run;
    try {
      await run;
    } finally {
      if (running.current === run) running.current = null;
    }
  }, [dirty, saveOnce]);

  const edit = useCallback(
    (next: EntrySnapshot) => {
      current.current = next;
      setSnapshot(next);
      setStatus(UNSAVED);
      // The change may mend what the last save refused; the next save says again if not.
      setError(null);
      stopTimer();
      timer.current = setTimeout(() => {
        timer.current = null;
        save().catch(() => undefined);
      }, AUTOSAVE_MS);
    },
    [save],
  );

  // Changed elsewhere (another pane, window, undo): take the stored values when clean.
  useEffect(() => {
    if (running.current || dirty()) return;
    if (sameBase(base.current, baseOf(record, storedMemo))) return;
    reload();
  }, [record, storedMemo, dirty, reload]);

  // Leaving asks even a clean page: a save still running is waited for.
  useUnsavedGuard("Transaction changes", { dirty, save, discard: reload }, { saveWhenClean: true });
  useEffect(() => stopTimer, []);

  const showError = useCallback((text: string) => setError({ text, place: "form" }), []);
  return { snapshot, edit, busy, status: status || IDLE_STATUS, error, save, reload, showError };
}

// The new-transaction sidebar: the entry form in compact form, saving through
// `product.record.create`. Close and Escape save a dirty draft; Cancel discards it.
import { forwardRef, useEffect, useImperativeHandle, useLayoutEffect, useRef, useState } from "react";
import { handleDragPress } from "../../bridge";
import { normalizeEntry, validateMoneyDetails } from "../../money/money-details";
import { NOTES_INBOX_ID } from "../../notes/note-properties";
import { useDispatch, useToasts, useToday, useVaultState } from "../state/runtime-context";
import type { ComposerStart } from "../state/workspace-services";
import {
  WAIT_FOR_SAVE,
  addedText,
  composerDirty,
  composerHeading,
  draftKeptText,
  entryError,
  nextDraftAfterSave,
  startDraft,
  type EntryDraft,
  type EntryError,
} from "./entry-draft";
import { Icon } from "../../ui/icons";
import { entrySuggestions } from "./entry-suggestions";
import { EntryForm, type EntryFormHandle } from "./EntryForm";
import { messageOf } from "../../store/engine/op-error";
import { SCREEN_SHOWS_FAILURE } from "../state/failures";
import { useUnsavedGuard } from "../state/use-unsaved-guard";
import { useCreateAccount } from "./use-create-account";

export interface ComposerProps {
  start: ComposerStart;
  onClose: () => void;
  /** A new record id; random UUIDs unless a test fixes them. */
  newId?: () => string;
}

export interface ComposerHandle {
  /** Puts the caret in the amount field (the workspace asks again for the same entry type). */
  focus(): void;
  /** Whether this element is inside the composer. */
  contains(node: Node | null): boolean;
}

export const Composer = forwardRef<ComposerHandle, ComposerProps>(function Composer(
  { start, onClose, newId = () => `note:${crypto.randomUUID()}` },
  ref,
) {
  const state = useVaultState();
  const today = useToday();
  const dispatch = useDispatch();
  const toasts = useToasts();
  const formRef = useRef<EntryFormHandle>(null);
  const createAccount = useCreateAccount();
  const fresh = () => startDraft(start.entryType, start.month, start.currency, today);
  const [base, setBase] = useState<EntryDraft>(fresh);
  const [draft, setDraft] = useState<EntryDraft>(base);
  const [description, setDescription] = useState("");
  const [memo, setMemo] = useState("");
  const [busy, setBusy] = useState(false);
  const [status, setStatus] = useState("");
  const [error, setError] = useState<EntryError | null>(null);
  const saving = useRef(false);
  const [focusRequest, setFocusRequest] = useState(0);
  useEffect(() => {
    if (focusRequest > 0) formRef.current?.focus();
  }, [focusRequest]);
  const latest = useRef({ base, draft, description, memo, fresh, onClose });
  useLayoutEffect(() => {
    latest.current = { base, draft, description, memo, fresh, onClose };
  });

  const isDirty = () => {
    const l = latest.current;
    return composerDirty(l.base, l.draft, l.description, l.memo);
  };

  const save = async (addAnother: boolean): Promise<void> => {
    if (saving.current) {
      setError({ text: WAIT_FOR_SAVE, place: "form" });
      throw new Error(WAIT_FOR_SAVE);
    }
    const l = latest.current;
    if (!isDirty()) {
      if (!addAnother) l.onClose();
      return;
    }
    saving.current = true;
    setBusy(true);
    setError(null);
    let saved: EntryDraft;
    try {
      const { details, title } = normalizeEntry(l.draft, l.description);
      saved = validateMoneyDetails(details);
      const done = await dispatch(
        "product.record.create",
        { id: newId(), title, body: l.memo, details: saved, folder: start.folderId ?? NOTES_INBOX_ID },
        SCREEN_SHOWS_FAILURE,
      );
      if (!done.ok) throw done.error;
    } catch (failure) {
      const text = draftKeptText(messageOf(failure));
      setError(entryError(text, failure));
      throw new Error(text, { cause: failure });
    } finally {
      saving.current = false;
      setBusy(false);
    }
    const reset = l.fresh();
    const next = addAnother ? nextDraftAfterSave(reset, saved) : reset;
    latest.current = { ...l, base: next, draft: next, description: "", memo: "" };
    setDescription("");
    setMemo("");
    setBase(next);
    setDraft(next);
    if (addAnother) {
      setStatus(addedText(saved.entryType));
      // After the re-render that enables the fields again.
      setFocusRequest((n) => n + 1);
    } else {
      l.onClose();
    }
  };
  const cancel = () => {
    const reset = latest.current.fresh();
    latest.current = { ...latest.current, base: reset, draft: reset, description: "", memo: "" };
    setDescription("");
    setMemo("");
    setBase(reset);
    setDraft(reset);
    setError(null);
    latest.current.onClose();
  };
  const actions = useRef({ save, cancel });
  useLayoutEffect(() => {
    actions.current = { save, cancel };
  });

  const rootRef = useRef<HTMLElement>(null);
  useImperativeHandle(
    ref,
    () => ({
      focus: () => formRef.current?.focus(),
      contains: (node) => node !== null && rootRef.current?.contains(node) === true,
    }),
    [],
  );

  // One guard for the composer's life. Leaving saves even a clean composer: it closes.
  useUnsavedGuard(
    "New money transaction",
    { dirty: isDirty, save: () => actions.current.save(false), discard: () => actions.current.cancel() },
    { saveWhenClean: true },
  );
  useEffect(() => {
    formRef.current?.focus();
  }, []);

  const ignore = (promise: Promise<void>) => promise.catch(() => undefined);
  // Any change clears the status line, and the error of a save the change may have mended.
  const changed = () => {
    setStatus("");
    setError(null);
  };

  return (
    <aside
      ref={rootRef}
      className="composer"
      aria-label="New transaction sidebar"
      onKeyDownCapture={(event) => {
        if (event.key !== "Escape" || event.defaultPrevented) return;
        event.preventDefault();
        event.stopPropagation();
        void ignore(save(false));
      }}
    >
      <div
        className="side-chrome"
        onMouseDown={(event) => handleDragPress(event, (text) => toasts.show({ text, tone: "error" }))}
      >
        <span className="side-chrome-icon">
          <Icon name={draft.entryType === "Income" ? "banknote" : "receipt"} size={18} />
        </span>
        <button
          type="button"
          className="icon-button"
          aria-label="Close transaction sidebar"
          onClick={() => void ignore(save(false))}
        >
          <Icon name="x" size={18} />
        </button>
      </div>
      <header className="composer-head">
        <h2 className="composer-title">{composerHeading(draft.entryType)}</h2>
        <p className="composer-line">New transaction</p>
      </header>
      <p className="entry-status" role="status">
        {status}
      </p>
      <EntryForm
        ref={formRef}
        onCreateAccount={createAccount}
        compact
        draft={draft}
        description={description}
        memo={memo}
        onDraft={setDraft}
        onDescription={setDescription}
        onMemo={setMemo}
        suggestions={entrySuggestions(state)}
        busy={busy}
        onSave={(addAnother) => void ignore(save(addAnother))}
        onCancel={cancel}
        onChange={changed}
        error={error}
      />
    </aside>
  );
});

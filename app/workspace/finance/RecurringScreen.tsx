// The recurring screen: the plans, their actions, and the plan editor.
import { useEffect, useId, useRef, useState } from "react";
import { contentHash } from "../../store/records/content-hash";
import { DETAILS_PROPERTY, SCHEDULE_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { normalizeEntry } from "../../money/money-details";
import { shownDay } from "../../money/day-text";
import {
  FREQUENCIES,
  newRecurringDraft,
  scheduleRows,
  type Frequency,
  type ScheduleRow,
} from "../../money/schedules";
import type { VaultState } from "../../store/types";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { Field } from "../../ui/Field";
import { useCurrencies, useToday, useVaultState } from "../state/runtime-context";
import { EntryForm, type EntryFormHandle } from "../entry/EntryForm";
import type { EntryDraft } from "../entry/entry-draft";
import { entrySuggestions } from "../entry/entry-suggestions";
import { FinanceMessages } from "./FinanceFields";
import { useActionLines } from "../state/use-action-lines";
import { cancelOnEscape, editFocusKey, useFocusReturn } from "./focus-return";
import { planButtonsDisabled, planState, planSummary, recordLabel, scheduleToSave } from "./recurring-rules";
import { newNoteId, useRunOperation } from "./use-finance-hooks";
import { useUnsavedGuard } from "../state/use-unsaved-guard";
import { messageOf } from "../../store/engine/op-error";
import { useCreateAccount } from "../entry/use-create-account";

const INBOX = "folder:notes-inbox";

/** The entry form's three bound values. */
interface RecurringEntry {
  details: EntryDraft;
  description: string;
  memo: string;
}

interface PlanEditor {
  /** The plan being edited, or null for a new one. */
  recordId: string | null;
  entry: RecurringEntry;
  frequency: Frequency;
  paused: boolean;
  /** What the editor opened with, to tell whether anything changed. */
  initial: string;
}

type Action = "record" | "skip" | "pause" | "resume";

const ACTION_DONE: Record<Action, string> = {
  record: "Transaction recorded and next date advanced.",
  skip: "Occurrence skipped.",
  pause: "Schedule updated.",
  resume: "Schedule updated.",
};

const snapshotOf = (e: Pick<PlanEditor, "entry" | "frequency" | "paused">) =>
  JSON.stringify([e.entry, e.frequency, e.paused]);

/** The stored texts an edit or action is checked against. */
function basesOf(state: VaultState, row: ScheduleRow) {
  const rec = row.record;
  return {
    base: notePropertyText(rec, SCHEDULE_PROPERTY),
    baseDetails: notePropertyText(rec, DETAILS_PROPERTY),
    baseTitle: rec.title ?? "",
    baseBody: contentHash(state.bodies.get(rec.id) ?? ""),
  };
}

export function RecurringScreen({ folderId, recordId }: { folderId?: string; recordId?: string }) {
  const state = useVaultState();
  const today = useToday();
  const currencies = useCurrencies();
  const run = useRunOperation();
  const [editor, setEditor] = useState<PlanEditor | null>(null);
  const lines = useActionLines();
  const { busy, error, setError, status, setStatus } = lines;
  const [skipping, setSkipping] = useState<ScheduleRow | null>(null);
  const [deleting, setDeleting] = useState<ScheduleRow | null>(null);
  const editorHeadingId = useId();
  const formRef = useRef<EntryFormHandle>(null);
  const createAccount = useCreateAccount();
  const rootRef = useRef<HTMLElement>(null);
  const { opened, closed } = useFocusReturn(rootRef);
  const editorOpen = editor !== null;
  // The button that opened the editor is gone or disabled now, so the caret moves to the amount.
  useEffect(() => {
    if (editorOpen) formRef.current?.focus();
  }, [editorOpen]);

  const all = scheduleRows(state.recs.values(), folderId ?? null);
  const plans = recordId ? all.filter((row) => row.record.id === recordId) : all;
  const editing = editor !== null;
  const dirty = editor !== null && (editor.recordId === null || snapshotOf(editor) !== editor.initial);

  const openNew = (opener: Element) => {
    opened(opener);
    const draft = newRecurringDraft(today.slice(0, 7), today, currencies.fallback);
    const next = {
      recordId: null,
      entry: { details: draft.details, description: "", memo: "" },
      frequency: draft.frequency,
      paused: draft.paused,
    };
    setEditor({ ...next, initial: snapshotOf(next) });
    setError("");
    setStatus("");
  };

  const openEdit = (row: ScheduleRow, opener: Element) => {
    opened(opener);
    const next = {
      recordId: row.record.id,
      entry: {
        details: { ...row.details },
        description: row.record.title ?? "",
        memo: state.bodies.get(row.record.id) ?? "",
      },
      frequency: row.schedule.frequency,
      paused: row.schedule.paused,
    };
    setEditor({ ...next, initial: snapshotOf(next) });
    setError("");
    setStatus("");
  };

  /** Saves the open editor; resolves to the failure's message, or null when saved or nothing to save. */
  const save = async (): Promise<string | null> => {
    if (!editor || !dirty) return null;
    if (busy) return "Wait for the current save";
    const row = editor.recordId ? all.find((r) => r.record.id === editor.recordId) : undefined;
    const { details, title } = normalizeEntry(editor.entry.details, editor.entry.description);
    let failure: string | null;
    const id = row ? row.record.id : newNoteId();
    try {
      failure = await lines.during(() => {
        const schedule = scheduleToSave(row?.schedule ?? null, editor.frequency, details.date, editor.paused);
        const fields = { title, body: editor.entry.memo, details, schedule };
        return row
          ? run("money.schedule.update", { id, ...basesOf(state, row), ...fields })
          : run("money.schedule.create", { id, folder: folderId ?? INBOX, ...fields });
      });
    } catch (e) {
      failure = messageOf(e);
    }
    if (failure === null) {
      closed(row ? null : id);
      setEditor(null);
      setError("");
      setStatus("Recurring entry saved. It will enter your totals only when you record it.");
      return null;
    }
    const message = failure || "Could not save this recurring entry";
    setError(message);
    return message;
  };

  useUnsavedGuard("Recurring transaction", {
    dirty: () => dirty,
    save: async () => {
      const failure = await save();
      if (failure !== null) throw new Error(failure);
    },
    discard: () => setEditor(null),
  });

  const cancel = () => {
    closed();
    setEditor(null);
  };

  // The card's buttons are disabled while the action runs: the caret returns to the pressed
  // one, or to the card's Edit button when that one stays disabled (a recorded payment).
  const act = async (row: ScheduleRow, action: Action, opener?: Element) => {
    if (opener) opened(opener);
    setError("");
    const failure = await lines.during(async () => {
      const done = await run("money.schedule.action", {
        id: row.record.id,
        ...basesOf(state, row),
        action,
        localDay: today,
      });
      closed(null, editFocusKey(row.record.id));
      return done;
    });
    if (failure === null) setStatus(ACTION_DONE[action]);
    else setError(failure || "Could not update this schedule");
  };

  // A deleted plan records nothing more; what it recorded before stays in the ledger.
  const deletePlan = async (row: ScheduleRow) => {
    setError("");
    const failure = await lines.during(async () => {
      const done = await run("money.entry.delete", { id: row.record.id }, { withToast: true });
      closed();
      return done;
    });
    if (failure) setError(failure);
  };

  return (
    <section ref={rootRef} className="finance-screen" aria-label="Recurring transactions">
      <header className="finance-head">
        <h2 tabIndex={-1}>Recurring income &amp; expenses</h2>
        <p className="finance-note">
          Plan bills, subscriptions and regular income. Record each payment when it happens.
        </p>
        {!editing && !recordId ? (
          <button
            type="button"
            className="button button-primary"
            data-focus-key="add:recurring"
            onClick={(e) => openNew(e.currentTarget)}
          >
            + Recurring entry
          </button>
        ) : null}
      </header>
      <FinanceMessages error={error} status={status} />
      {editor ? (
        <section
          className="finance-editor"
          aria-labelledby={editorHeadingId}
          onKeyDown={cancelOnEscape(cancel)}
        >
          <h3 id={editorHeadingId}>{editor.recordId ? "Edit recurring entry" : "New recurring entry"}</h3>
          <div className="finance-fields">
            <Field label="Repeats">
              {(control) => (
                <select
                  {...control}
                  className="select"
                  disabled={busy}
                  value={editor.frequency}
                  onChange={(e) => setEditor({ ...editor, frequency: e.target.value as Frequency })}
                >
                  {FREQUENCIES.map((f) => (
                    <option key={f}>{f}</option>
                  ))}
                </select>
              )}
            </Field>
            <label className="finance-check">
              <input
                type="checkbox"
                disabled={busy}
                checked={editor.paused}
                onChange={(e) => setEditor({ ...editor, paused: e.target.checked })}
              />
              Paused
            </label>
          </div>
          <p className="finance-note">
            The date below is the next scheduled payment. Changing it starts a new repeating pattern.
          </p>
          <EntryForm
            ref={formRef}
            onCreateAccount={createAccount}
            editing
            draft={editor.entry.details}
            description={editor.entry.description}
            memo={editor.entry.memo}
            onDraft={(details) => setEditor({ ...editor, entry: { ...editor.entry, details } })}
            onDescription={(description) => setEditor({ ...editor, entry: { ...editor.entry, description } })}
            onMemo={(memo) => setEditor({ ...editor, entry: { ...editor.entry, memo } })}
            suggestions={entrySuggestions(state)}
            busy={busy}
            saveLabel="Save recurring entry"
            dateLabel="Next payment date"
            onSave={() => void save()}
            onCancel={cancel}
          />
        </section>
      ) : null}
      {plans.length === 0 ? (
        <p className="finance-empty">No recurring entries yet. Add your regular bills or income here.</p>
      ) : (
        <ul className="finance-cards" aria-label="Recurring plans">
          {plans.map((row) => {
            const disabled = planButtonsDisabled(row.schedule, today, busy, editing);
            const title = row.record.title ?? "";
            return (
              <li key={row.record.id} className="finance-card" aria-label={title}>
                <h3 className="finance-card-title" title={title}>
                  {title}
                </h3>
                <p>{planSummary(row.details)}</p>
                <p>{planState(row.schedule, today, row.details.account)}</p>
                <div className="finance-actions">
                  <button
                    type="button"
                    className="button"
                    disabled={disabled.record}
                    data-focus-key={`record:${row.record.id}`}
                    onClick={(e) => void act(row, "record", e.currentTarget)}
                  >
                    {recordLabel(row.details.entryType)}
                  </button>
                  <button
                    type="button"
                    className="button"
                    disabled={disabled.skip}
                    data-focus-key={`skip:${row.record.id}`}
                    onClick={(e) => {
                      opened(e.currentTarget);
                      setSkipping(row);
                    }}
                  >
                    Skip
                  </button>
                  <button
                    type="button"
                    className="button"
                    disabled={disabled.pause}
                    data-focus-key={`pause:${row.record.id}`}
                    onClick={(e) => void act(row, row.schedule.paused ? "resume" : "pause", e.currentTarget)}
                  >
                    {row.schedule.paused ? "Resume" : "Pause"}
                  </button>
                  <button
                    type="button"
                    className="button"
                    disabled={disabled.edit}
                    data-focus-key={editFocusKey(row.record.id)}
                    onClick={(e) => openEdit(row, e.currentTarget)}
                  >
                    Edit
                  </button>
                  <button
                    type="button"
                    className="button button-quiet finance-delete"
                    disabled={busy || editing}
                    onClick={(e) => {
                      opened(e.currentTarget);
                      setDeleting(row);
                    }}
                  >
                    Delete plan
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
      {deleting ? (
        <ConfirmDialog
          title={`Delete ${deleting.record.title ?? "this plan"}?`}
          message="The plan records nothing more. Payments it recorded stay in your ledger, and the plan stays under Deleted until you restore it."
          confirmLabel="Delete plan"
          danger
          onCancel={() => {
            closed();
            setDeleting(null);
          }}
          onConfirm={() => {
            const row = deleting;
            setDeleting(null);
            void deletePlan(row);
          }}
        />
      ) : null}
      {skipping ? (
        <ConfirmDialog
          title="Skip occurrence?"
          message={`Skip ${shownDay(skipping.schedule.next)} without recording money?`}
          confirmLabel="Skip occurrence"
          onCancel={() => {
            closed();
            setSkipping(null);
          }}
          onConfirm={() => {
            const row = skipping;
            setSkipping(null);
            void act(row, "skip");
          }}
        />
      ) : null}
    </section>
  );
}

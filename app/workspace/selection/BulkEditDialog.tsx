// The dialogs of the selection bar's changes: a category, a tag (added or removed) or an
// account for every selected row, and the category rules' suggestions for each row, shown
// before they are applied. Each change is one operation, so one undo reverts it.
import { useId, useMemo, useRef, useState } from "react";
import { editProblem, editedDetails, ruleChanges, type BulkEdit } from "../../money/bulk-edits";
import { financeRowsOf } from "../../money/accounts";
import type { MoneyDetails } from "../../money/money-details";
import { MAX_BULK_ROWS } from "../../money/ops/bulk-entries";
import { DETAILS_PROPERTY, notePropertyText } from "../../notes/note-properties";
import type { TransactionRow } from "../../money/transactions";
import { Dialog } from "../../ui/Dialog";
import { Field } from "../../ui/Field";
import { useDispatch, useVaultState } from "../state/runtime-context";
import { useActionLines } from "../state/use-action-lines";
import { rowTitle } from "../money-page/row-texts";

export type BulkEditKind = "category" | "tags" | "account" | "rules";

export interface BulkChoices {
  readonly categories: readonly string[];
  readonly tags: readonly string[];
  readonly accounts: readonly string[];
}

const countText = (n: number) => `${n} ${n === 1 ? "transaction" : "transactions"}`;

/** The toast (and the undo toast's name) of a change. */
export function changeLabel(edit: BulkEdit | { kind: "rules" }, n: number): string {
  switch (edit.kind) {
    case "category":
      return `Set category ${edit.category.trim()} on ${countText(n)}.`;
    case "account":
      return `Set account ${edit.account.trim()} on ${countText(n)}.`;
    case "add-tag":
      return `Added #${edit.tag.trim().replace(/^#+/, "")} to ${countText(n)}.`;
    case "remove-tag":
      return `Removed #${edit.tag.trim().replace(/^#+/, "")} from ${countText(n)}.`;
    case "rules":
      return `Applied category rules to ${countText(n)}.`;
  }
}

interface Change {
  id: string;
  base: string;
  details: MoneyDetails;
}

function changeOf(row: TransactionRow, details: MoneyDetails): Change {
  return { id: row.record.id, base: notePropertyText(row.record, DETAILS_PROPERTY) ?? "", details };
}

export interface BulkEditDialogProps {
  kind: BulkEditKind;
  rows: readonly TransactionRow[];
  choices: BulkChoices;
  onClose: () => void;
}

export function BulkEditDialog(props: BulkEditDialogProps) {
  return props.kind === "rules" ? <RulesDialog {...props} /> : <EditDialog {...props} />;
}

/** Sends the changes as one step; the dialog shows a refusal and stays open. */
function useApply(onClose: () => void) {
  const dispatch = useDispatch();
  const { busy, error, setError, during } = useActionLines();
  const apply = async (changes: Change[], label: string) => {
    if (changes.length > MAX_BULK_ROWS) {
      setError("Change at most 1,000 transactions at a time.");
      return;
    }
    setError("");
    const result = await during(() =>
      dispatch("money.entries.update", { label, rows: changes }, { errors: "caller" }),
    );
    if (result.ok) onClose();
    else if (!result.cancelled) setError(result.error.message);
  };
  return { error, setError, busy, apply };
}

const TITLES: Record<Exclude<BulkEditKind, "rules">, string> = {
  category: "Change category",
  tags: "Add or remove a tag",
  account: "Set account",
};
const FIELD_LABELS: Record<Exclude<BulkEditKind, "rules">, string> = {
  category: "Category",
  tags: "Tag",
  account: "Account",
};

function EditDialog({ kind, rows, choices, onClose }: BulkEditDialogProps) {
  const edit = kind as Exclude<BulkEditKind, "rules">;
  const [text, setText] = useState("");
  const { error, setError, busy, apply } = useApply(onClose);
  const listId = useId();
  const input = useRef<HTMLInputElement>(null);
  const options =
    edit === "category" ? choices.categories : edit === "tags" ? choices.tags : choices.accounts;
  const splits = edit === "category" ? rows.filter((r) => (r.details.splits ?? "").trim() !== "").length : 0;

  const run = (bulk: BulkEdit) => {
    const problem = editProblem(bulk);
    if (problem) {
      setError(problem);
      input.current?.focus();
      return;
    }
    const changes: Change[] = [];
    for (const row of rows) {
      const details = editedDetails(row.details, bulk);
      if (details) changes.push(changeOf(row, details));
    }
    if (changes.length === 0) {
      setError("Nothing to change: every selected transaction has this already.");
      return;
    }
    void apply(changes, changeLabel(bulk, changes.length));
  };
  const primary = (): BulkEdit =>
    edit === "category"
      ? { kind: "category", category: text }
      : edit === "account"
        ? { kind: "account", account: text }
        : { kind: "add-tag", tag: text };

  return (
    <Dialog title={TITLES[edit]} onCancel={onClose} onConfirm={() => run(primary())} initialFocus={input}>
      <p className="dialog-text">For {countText(rows.length)}.</p>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          run(primary());
        }}
      >
        <Field label={FIELD_LABELS[edit]} error={error || undefined}>
          {(control) => (
            <input
              {...control}
              ref={input}
              list={listId}
              value={text}
              maxLength={300}
              autoComplete="off"
              disabled={busy}
              onChange={(event) => {
                setText(event.currentTarget.value);
                setError("");
              }}
            />
          )}
        </Field>
        <datalist id={listId}>
          {options.map((option) => (
            <option key={option} value={option} />
          ))}
        </datalist>
        {splits > 0 ? (
          <p className="dialog-text">
            {splits === 1
              ? "1 split transaction keeps its splits."
              : `${splits} split transactions keep their splits.`}
          </p>
        ) : null}
        <div className="dialog-actions">
          <button type="button" className="button" onClick={onClose}>
            Cancel
          </button>
          {edit === "tags" ? (
            <button
              type="button"
              className="button"
              disabled={busy}
              onClick={() => run({ kind: "remove-tag", tag: text })}
            >
              Remove tag
            </button>
          ) : null}
          <button type="submit" className="button button-primary" disabled={busy}>
            {edit === "tags" ? "Add tag" : TITLES[edit]}
          </button>
        </div>
      </form>
    </Dialog>
  );
}

function RulesDialog({ rows, onClose }: BulkEditDialogProps) {
  const vault = useVaultState();
  const changes = useMemo(() => ruleChanges(financeRowsOf(vault), rows), [vault, rows]);
  const { error, busy, apply } = useApply(onClose);
  const confirm = () => {
    if (changes.length === 0) return;
    void apply(
      changes.map((c) => changeOf(c.row, c.details)),
      changeLabel({ kind: "rules" }, changes.length),
    );
  };
  const n = changes.length;
  return (
    <Dialog title="Apply category rules" onCancel={onClose} onConfirm={confirm}>
      {n === 0 ? (
        <p className="dialog-text">No rule suggests a change for the selected transactions.</p>
      ) : (
        <>
          <p className="dialog-text">
            {n === rows.length
              ? `The rules suggest a change for every selected transaction.`
              : `The rules suggest a change for ${countText(n)} of ${rows.length}. The others stay as they are.`}
          </p>
          <ul className="bulk-rule-list" aria-label="Suggested changes">
            {changes.map(({ row, details }) => (
              <li key={row.record.id}>
                <strong>{rowTitle(row)}</strong>
                <span>
                  {row.details.category} → {details.category}
                  {details.tags !== row.details.tags ? ` · tags ${details.tags}` : ""}
                </span>
              </li>
            ))}
          </ul>
        </>
      )}
      {error ? (
        <p className="field-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onClose}>
          {n === 0 ? "Close" : "Cancel"}
        </button>
        {n > 0 ? (
          <button type="button" className="button button-primary" disabled={busy} onClick={confirm}>
            {n === 1 ? "Apply 1 suggestion" : `Apply ${n} suggestions`}
          </button>
        ) : null}
      </div>
    </Dialog>
  );
}

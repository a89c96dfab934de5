// One stored transaction: its delete button, the header of its stored values and the "Money
// details" region, whose form saves by itself 700 ms after the last change and shows where
// that stands. The way back is the pane's own navigation bar.
import { useState } from "react";
import { amountToCents, signedEntryAmountText } from "../../money/amounts";
import { readMoneyDetails } from "../../money/money-details";
import { categoriesText } from "../../money/transactions";
import type { VaultRecord } from "../../store/types";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { isDeletedEntry } from "../../money/ops/entries";
import { useDispatch, useVaultState } from "../state/runtime-context";
import { useWorkspaceServices } from "../state/workspace-services";
import { backRoute, draftKeptText, pageEyebrow } from "./entry-draft";
import { entrySuggestions } from "./entry-suggestions";
import { EntryForm } from "./EntryForm";
import { useTransactionEditor } from "./use-transaction-editor";
import { messageOf } from "../../store/engine/op-error";
import { useCreateAccount } from "./use-create-account";
import { shownDay } from "../../money/day-text";

export interface TransactionPageProps {
  record: VaultRecord;
}

function storedAmountText(entryType: string, amount: string, currency: string): string {
  try {
    return signedEntryAmountText(entryType, amountToCents(amount, currency), currency);
  } catch {
    return amount;
  }
}

export function TransactionPage({ record }: TransactionPageProps) {
  const state = useVaultState();
  const createAccount = useCreateAccount();
  const { flush, navigate } = useWorkspaceServices();
  const storedMemo = state.bodies.get(record.id) ?? "";
  const editor = useTransactionEditor(record, storedMemo);
  const [asking, setAsking] = useState(false);
  const dispatch = useDispatch();
  const stored = readMoneyDetails(record);
  const title = typeof record.title === "string" && record.title !== "" ? record.title : stored.category;
  const { snapshot } = editor;

  // Deleting first saves a pending edit, so the entry leaves as the person last saw it.
  const askDelete = async () => {
    try {
      await flush();
      setAsking(true);
    } catch (failure) {
      editor.showError(`Error: ${draftKeptText(messageOf(failure))}`);
    }
  };
  const confirmDelete = async () => {
    setAsking(false);
    const result = await dispatch("money.entry.delete", { id: record.id });
    if (result.ok) navigate(backRoute(stored.entryType));
    else if (!result.cancelled) editor.showError(`Error: ${result.error.message}`);
  };

  return (
    <article className="txn-page" aria-labelledby={`${record.id}-title`}>
      <div className="txn-topbar">
        <button
          type="button"
          className="button button-quiet txn-delete"
          disabled={editor.busy}
          onClick={() => void askDelete()}
        >
          Delete transaction
        </button>
      </div>
      {asking ? (
        <ConfirmDialog
          title={`Delete ${title}?`}
          message="It leaves every list, total and figure, and stays under Deleted until you restore it."
          confirmLabel="Delete transaction"
          danger
          onCancel={() => setAsking(false)}
          onConfirm={() => void confirmDelete()}
        />
      ) : null}
      <header className="txn-head">
        <p className="eyebrow">{pageEyebrow(stored.entryType)}</p>
        <h1 id={`${record.id}-title`} className="txn-head-title">
          {title}
        </h1>
        <p className="txn-head-line">{[shownDay(stored.date), categoriesText(stored)].join(" · ")}</p>
        <p className="txn-head-amount" data-type={stored.entryType}>
          {storedAmountText(stored.entryType, stored.amount, stored.currency)}
        </p>
      </header>
      <section className="txn-details" aria-label="Money details" data-note-editor="">
        <EntryForm
          editing
          onCreateAccount={createAccount}
          autosaves
          allowEditsWhileSaving
          draft={snapshot.draft}
          description={snapshot.description}
          memo={snapshot.memo}
          onDraft={(draft) => editor.edit({ ...snapshot, draft })}
          onDescription={(description) => editor.edit({ ...snapshot, description })}
          onMemo={(memo) => editor.edit({ ...snapshot, memo })}
          suggestions={entrySuggestions(state)}
          busy={editor.busy}
          onSave={() => void editor.save().catch(() => undefined)}
          onCancel={editor.reload}
          error={editor.error}
          errorAction={
            <button type="button" className="button" onClick={editor.reload}>
              Discard detail changes
            </button>
          }
        />
        <p className="entry-status" role="status">
          {editor.status}
        </p>
      </section>
    </article>
  );
}

/** The transaction page of a record id, following the stored record; nothing when it is gone. */
export function TransactionRoute({ id }: { id: string }) {
  const record = useVaultState().recs.get(id);
  if (record && isDeletedEntry(record)) {
    return <p className="txn-gone">This entry was deleted. Restore it from Deleted to open it again.</p>;
  }
  return record ? <TransactionPage key={record.id} record={record} /> : null;
}

// The finance screens' one piece of work at a time: the editor at the top (a new or stored
// account, transfer, reconciliation, rate or rule), the remove question, the screen's error
// and status lines, and where the caret goes once the work is done.
import { useCallback, useMemo, useRef, useState, type RefObject } from "react";
import { FINANCE_PROPERTY, notePropertyText } from "../../notes/note-properties";
import {
  accountRows,
  financeRowsOf,
  openAccountRows,
  type AccountRow,
  type FinanceRow,
} from "../../money/accounts";
import type { Comparison, LedgerView } from "../../money/reconciliation";
import { transactionRows, type TransactionRow } from "../../money/transactions";
import { messageOf } from "../../store/engine/op-error";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import type { VaultState } from "../../store/types";
import { useCurrencies, useToday, useVaultState } from "../state/runtime-context";
import { useActionLines, type ActionLines } from "../state/use-action-lines";
import { useUnsavedGuard } from "../state/use-unsaved-guard";
import { FinanceEditor } from "./FinanceEditor";
import { FinanceMessages } from "./FinanceFields";
import {
  draftFromData,
  financeButtonsDisabled,
  newFinanceDraft,
  removeMessage,
  type DraftKind,
  type FinanceButtonState,
  type FinanceDraft,
} from "./finance-drafts";
import { useFocusReturn } from "./focus-return";
import { compareDraft, draftToSave, editorAccounts, savedText } from "./reconcile-steps";
import { newNoteId, useRunOperation } from "./use-finance-hooks";

interface Editor {
  draft: FinanceDraft;
  /** The stored record being edited, with its stored text as the save's base. */
  id: string | null;
  base: string | null;
}

/** Opens the editor or the remove question for a row; the pressed button gets focus back. */
export type OpenRow = (row: FinanceRow, opener: Element) => void;

export interface FinanceWork {
  readonly state: VaultState;
  readonly today: string;
  readonly finance: readonly FinanceRow[];
  readonly accounts: readonly AccountRow[];
  /** Closed accounts leave the choices of new entries. */
  readonly openAccounts: readonly AccountRow[];
  readonly rows: readonly TransactionRow[];
  readonly lines: ActionLines;
  readonly disabled: FinanceButtonState;
  /** The screen's section: the caret's way back is looked up inside it. */
  readonly rootRef: RefObject<HTMLElement | null>;
  openNew(kind: DraftKind, opener: Element): void;
  readonly openEdit: OpenRow;
  readonly askRemove: OpenRow;
  /** What the work area draws: the editor, the lines and the remove question. */
  readonly view: {
    editor: Editor | null;
    comparison: Comparison | null;
    approved: boolean;
    removing: FinanceRow | null;
    editorAccounts: readonly AccountRow[];
    change(draft: FinanceDraft): void;
    compare(): void;
    approve(approved: boolean): void;
    save(): void;
    cancel(): void;
    keepRow(): void;
    removeRow(row: FinanceRow): void;
  };
}

export function useFinanceWork(): FinanceWork {
  const state = useVaultState();
  const today = useToday();
  const currencies = useCurrencies();
  const run = useRunOperation();
  const lines = useActionLines();
  const { busy, setError, setStatus } = lines;
  const [editor, setEditor] = useState<Editor | null>(null);
  const [comparison, setComparison] = useState<Comparison | null>(null);
  const [approved, setApproved] = useState(false);
  const [removing, setRemoving] = useState<FinanceRow | null>(null);
  const rootRef = useRef<HTMLElement>(null);
  const { opened, closed } = useFocusReturn(rootRef);

  // Kept per vault state, so a keystroke in the editor re-renders none of the lists below.
  const finance = financeRowsOf(state);
  const accounts = useMemo(() => accountRows(finance), [finance]);
  const openAccounts = useMemo(() => openAccountRows(accounts), [accounts]);
  const rows = transactionRows(state);
  const ledger: LedgerView = { rows, finance, records: state.recs.values() };
  const disabled = financeButtonsDisabled(editor !== null, busy, openAccounts.length);

  useUnsavedGuard("Finance review", {
    dirty: () => editor !== null,
    save: () => Promise.reject(new Error("Save or discard the financial review before leaving or locking.")),
    discard: () => setEditor(null),
  });

  const open = useCallback(
    (draft: FinanceDraft, opener: Element, row?: FinanceRow) => {
      opened(opener);
      setEditor({
        draft,
        id: row?.record.id ?? null,
        base: row ? notePropertyText(row.record, FINANCE_PROPERTY) : null,
      });
      setComparison(null);
      setApproved(false);
      // A new piece of work: the last one's lines go.
      setError("");
      setStatus("");
    },
    [opened, setError, setStatus],
  );
  const openNew = useCallback(
    (kind: DraftKind, opener: Element) =>
      open(newFinanceDraft(kind, openAccounts, today, currencies), opener),
    [open, openAccounts, today, currencies],
  );
  const openEdit = useCallback(
    (row: FinanceRow, opener: Element) => {
      const draft = draftFromData(row.data);
      if (draft) open(draft, opener, row);
    },
    [open],
  );
  const askRemove = useCallback(
    (row: FinanceRow, opener: Element) => {
      opened(opener);
      setRemoving(row);
    },
    [opened],
  );

  const compare = () => {
    if (editor?.draft.kind !== "reconciliation") return;
    const result = compareDraft(accounts, editor.draft, ledger);
    if (!result.ok) {
      setError(result.error);
      return;
    }
    setError("");
    setComparison(result.comparison);
    setApproved(false);
    setEditor({ ...editor, draft: result.draft });
  };

  const save = async () => {
    if (!editor || busy) return;
    let data: FinanceDraft;
    try {
      data = draftToSave(editor.draft, accounts, comparison, approved, ledger);
    } catch (e) {
      setError(messageOf(e));
      return;
    }
    const id = editor.id ?? newNoteId();
    const failure = await lines.during(() =>
      run("money.finance.save", { id, base: editor.base, data, adjust: approved, localDay: today }),
    );
    if (failure === null) {
      closed(editor.id === null ? id : null);
      setEditor(null);
      setStatus(savedText(data.kind));
    } else {
      setError(failure || "Could not save");
    }
  };

  const remove = async (row: FinanceRow) => {
    const base = notePropertyText(row.record, FINANCE_PROPERTY);
    if (base === null) return;
    const failure = await lines.during(() => run("money.finance.remove", { id: row.record.id, base }));
    closed();
    if (failure === null) {
      setError("");
      setStatus("");
    } else setError(failure || "Could not remove");
  };

  return {
    state,
    today,
    finance,
    accounts,
    openAccounts,
    rows,
    lines,
    disabled,
    rootRef,
    openNew,
    openEdit,
    askRemove,
    view: {
      editor,
      comparison,
      approved,
      removing,
      editorAccounts: editor ? editorAccounts(openAccounts, accounts, editor.draft) : openAccounts,
      change: (draft) => {
        if (!editor) return;
        setEditor({ ...editor, draft });
        setComparison(null);
      },
      compare,
      approve: setApproved,
      save: () => void save(),
      cancel: () => {
        closed();
        setEditor(null);
      },
      keepRow: () => setRemoving(null),
      removeRow: (row) => {
        setRemoving(null);
        void remove(row);
      },
    },
  };
}

/** The editor, the screen's lines and the remove question, above the screen's own content. */
export function FinanceWorkArea({ work }: { work: FinanceWork }) {
  const { view, lines, today } = work;
  const editor = view.editor;
  return (
    <>
      {editor ? (
        <FinanceEditor
          draft={editor.draft}
          editing={editor.id !== null}
          accounts={view.editorAccounts}
          today={today}
          busy={lines.busy}
          comparison={view.comparison}
          approved={view.approved}
          onChange={view.change}
          onCompare={view.compare}
          onApprove={view.approve}
          onSave={view.save}
          onCancel={view.cancel}
        />
      ) : null}
      <FinanceMessages error={lines.error} status={lines.status} />
      {view.removing ? (
        <ConfirmDialog
          title="Remove finance entry?"
          message={removeMessage(view.removing.data.kind as DraftKind)}
          confirmLabel="Remove entry"
          danger
          onCancel={view.keepRow}
          onConfirm={() => view.removeRow(view.removing!)}
        />
      ) : null}
    </>
  );
}

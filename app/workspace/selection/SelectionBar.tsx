// A list's selection on screen: the bar ("{n} selected · {total}" and its actions), the row
// menu (Shift + F10, the Menu key, a right click) and the delete question.
import { formatCurrency } from "../../money/amounts";
import { selectionTotals, type CurrencyTotal } from "../../money/bulk-edits";
import { MAX_BULK_ROWS } from "../../money/ops/bulk-entries";
import type { TransactionRow } from "../../money/transactions";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { Menu } from "../../ui/Menu";
import { menuEntries } from "../palette/command-menus";
import type { WorkspaceCommands } from "../palette/workspace-commands";
import { failureText } from "../state/failures";
import { useRef, useState } from "react";
import { useDispatch, useToasts } from "../state/runtime-context";
import { rowTitle } from "../money-page/row-texts";
import { BulkEditDialog, type BulkChoices, type BulkEditKind } from "./BulkEditDialog";
import { rowsOfMenu, type ListSelection } from "./use-list-selection";

const MINUS = "\u2212";

/** "−€12.50 · +$3.00": the net of each currency, signed. */
export function totalsText(totals: readonly CurrencyTotal[]): string {
  return totals
    .map(
      (t) => (t.cents < 0 ? MINUS : t.cents > 0 ? "+" : "") + formatCurrency(Math.abs(t.cents), t.currency),
    )
    .join(" · ");
}

export function selectedLine(rows: readonly TransactionRow[]): string {
  const totals = totalsText(selectionTotals(rows));
  return `${rows.length} selected` + (totals ? ` · ${totals}` : "");
}

const ACTIONS: readonly { kind: BulkEditKind; label: string }[] = [
  { kind: "category", label: "Change category" },
  { kind: "tags", label: "Add or remove tag" },
  { kind: "account", label: "Set account" },
  { kind: "rules", label: "Apply category rules" },
];

export interface SelectionBarProps {
  selection: ListSelection<TransactionRow>;
  choices: BulkChoices;
}

export function SelectionBar({ selection, choices }: SelectionBarProps) {
  const [editing, setEditing] = useState<BulkEditKind | null>(null);
  const { rows } = selection;
  const tooMany = rows.length > MAX_BULK_ROWS;
  return (
    <>
      {rows.length > 0 ? (
        <section
          ref={selection.barRef}
          className="sel-bar"
          aria-label="Selected transactions"
          data-selection-bar=""
        >
          <p className="sel-bar-line" role="status">
            {selectedLine(rows)}
          </p>
          <div className="sel-bar-actions" role="group" aria-label="Change selected transactions">
            {ACTIONS.map((action) => (
              <button
                key={action.kind}
                type="button"
                className="button"
                disabled={tooMany}
                onClick={() => setEditing(action.kind)}
              >
                {action.label}
              </button>
            ))}
            <button
              type="button"
              className="button button-quiet sel-bar-delete"
              disabled={tooMany}
              onClick={() => selection.askDelete(rows)}
            >
              Delete
            </button>
            <button type="button" className="button button-quiet" onClick={selection.clear}>
              Clear selection
            </button>
          </div>
          {tooMany ? (
            <p className="sel-bar-note">Change or delete at most 1,000 transactions at a time.</p>
          ) : null}
        </section>
      ) : null}
      {editing ? (
        <BulkEditDialog kind={editing} rows={rows} choices={choices} onClose={() => setEditing(null)} />
      ) : null}
      <RowMenu selection={selection} />
      <DeleteQuestion selection={selection} />
    </>
  );
}

function RowMenu({ selection }: { selection: ListSelection<TransactionRow> }) {
  const toasts = useToasts();
  const { menu } = selection;
  if (!menu) return null;
  const { row } = menu;
  // The row menu is the registry's "row" menu over a frame that is this list acting on the row.
  const frame: WorkspaceCommands = {
    state: { row: { selected: selection.ids.has(row.record.id), selectedCount: selection.rows.length } },
    openRow: () => selection.onOpen(row),
    toggleRow: () => selection.onSelect(row, "toggle"),
    selectAllRows: selection.selectAll,
    clearSelection: selection.clear,
    deleteRows: () => selection.askDelete(rowsOfMenu(selection, row)),
  };
  const items = menuEntries("row", frame, (action, error) =>
    toasts.show({ text: failureText(action, error), tone: "error" }),
  );
  return (
    <Menu
      label={`Actions for ${rowTitle(row)}`}
      items={items}
      anchor={menu.anchor}
      onClose={(reason) => selection.closeMenu(reason !== "outside")}
    />
  );
}

function DeleteQuestion({ selection }: { selection: ListSelection<TransactionRow> }) {
  const dispatch = useDispatch();
  // A second confirm (Ctrl + Enter pressed twice) while the deletion runs sends nothing.
  const running = useRef(false);
  const rows = selection.deleting;
  if (!rows) return null;
  const one = rows.length === 1;
  const confirm = async () => {
    if (running.current) return;
    running.current = true;
    const result = await dispatch("money.entries.delete", { ids: rows.map((r) => r.record.id) });
    running.current = false;
    selection.endDelete(result.ok);
  };
  return (
    <ConfirmDialog
      title={one ? `Delete ${rowTitle(rows[0]!)}?` : `Delete ${rows.length} transactions?`}
      message={
        one
          ? "It leaves every list, total and figure, and stays under Deleted until you restore it."
          : "They leave every list, total and figure, and stay under Deleted until you restore them."
      }
      confirmLabel={one ? "Delete transaction" : `Delete ${rows.length} transactions`}
      danger
      onCancel={() => selection.endDelete(false)}
      onConfirm={() => void confirm()}
    />
  );
}

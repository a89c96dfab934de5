// A finance card's "Edit …" and "Remove …" buttons, keyed so the caret can come back to them.
import type { FinanceRow } from "../../money/accounts";
import { editFocusKey } from "./focus-return";
import type { OpenRow } from "./FinanceWork";

/** A card's "Edit …" and "Remove …" buttons. */
export function RowActions({
  row,
  editLabel,
  removeLabel,
  disabled,
  onEdit,
  onRemove,
}: {
  row: FinanceRow;
  editLabel: string;
  removeLabel: string;
  disabled: boolean;
  onEdit: OpenRow;
  onRemove: OpenRow;
}) {
  return (
    <div className="finance-actions">
      <button
        type="button"
        className="button"
        disabled={disabled}
        data-focus-key={editFocusKey(row.record.id)}
        onClick={(e) => onEdit(row, e.currentTarget)}
      >
        {editLabel}
      </button>
      <button
        type="button"
        className="button"
        disabled={disabled}
        data-focus-key={`remove:${row.record.id}`}
        onClick={(e) => onRemove(row, e.currentTarget)}
      >
        {removeLabel}
      </button>
    </div>
  );
}

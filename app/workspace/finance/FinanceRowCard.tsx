// A stored finance entry's card: its title, its line and its "Edit …" and "Remove …" buttons,
// keyed so the caret can come back to them.
import type { FinanceRow } from "../../money/accounts";
import { editFocusKey } from "./focus-return";
import type { OpenRow } from "./FinanceWork";

interface RowActionsProps {
  row: FinanceRow;
  editLabel: string;
  removeLabel: string;
  disabled: boolean;
  onEdit: OpenRow;
  onRemove: OpenRow;
}

/** A card's "Edit …" and "Remove …" buttons. */
function RowActions({ row, editLabel, removeLabel, disabled, onEdit, onRemove }: RowActionsProps) {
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

/** One entry's card; without a title it is named by its line alone. */
export function FinanceRowCard({
  title,
  line,
  ...actions
}: RowActionsProps & { title?: string; line: string }) {
  return (
    <li className="finance-card" aria-label={title}>
      {title ? (
        <h3 className="finance-card-title" title={title}>
          {title}
        </h3>
      ) : null}
      <p>{line}</p>
      <RowActions {...actions} />
    </li>
  );
}

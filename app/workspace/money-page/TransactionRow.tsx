import { memo } from "react";
import type { TransactionRow as Row } from "../../money/transactions";
import { directionMark, rowAmountLabel, rowAmountText, rowLine, rowTags, rowTitle } from "./row-texts";

export interface TransactionRowProps {
  row: Row;
  /** Full rows show tag chips; compact rows (recent columns, budget entries) do not. */
  full?: boolean;
  activeTag?: string;
  onOpen: (row: Row) => void;
  onTag?: (tag: string) => void;
  /**
   * Given in lists that take a selection: a checkbox leads the row, and Ctrl/⌘ + click or
   * Shift + click on the row picks it instead of opening it.
   */
  selected?: boolean;
  onSelect?: (row: Row, how: "toggle" | "extend") => void;
}

/** Ctrl/⌘ + click toggles a row, Shift + click extends to it; a plain click opens. */
function selectGesture(event: React.MouseEvent): "toggle" | "extend" | null {
  if (event.shiftKey) return "extend";
  if (event.ctrlKey || event.metaKey) return "toggle";
  return null;
}

/** One transaction: the main button, tag chips in full rows, and the signed amount button. */
export const TransactionRow = memo(function TransactionRow({
  row,
  full = false,
  activeTag = "",
  onOpen,
  onTag,
  selected = false,
  onSelect,
}: TransactionRowProps) {
  const type = row.details.entryType;
  const tags = full ? rowTags(row) : [];
  const open = (event: React.MouseEvent) => {
    const how = onSelect ? selectGesture(event) : null;
    if (how) {
      event.preventDefault();
      onSelect!(row, how);
    } else onOpen(row);
  };
  return (
    <div
      className={`txn-row${full ? "" : " txn-row-compact"}`}
      data-entry={type}
      data-selected={onSelect ? selected : undefined}
    >
      {onSelect ? (
        <input
          type="checkbox"
          className="txn-select"
          aria-label={`Select ${rowTitle(row)}`}
          checked={selected}
          onChange={(event) =>
            onSelect(row, (event.nativeEvent as MouseEvent).shiftKey ? "extend" : "toggle")
          }
        />
      ) : null}
      {/* Long titles and lines are cut with an ellipsis; the tooltip keeps the whole text. */}
      <button
        type="button"
        className="txn-main"
        title={`${rowTitle(row)}\n${rowLine(row)}`}
        data-row-main=""
        onClick={open}
      >
        <span className={`txn-mark txn-mark-${type.toLowerCase()}`} aria-hidden="true">
          {directionMark(type)}
        </span>
        <span className="txn-text">
          <strong className="txn-title">{rowTitle(row)}</strong>
          <span className="txn-line">{rowLine(row)}</span>
        </span>
      </button>
      {tags.length > 0 ? (
        <span className="txn-tags">
          {tags.map((tag) => {
            const active = tag.toLowerCase() === activeTag;
            return (
              <button
                key={tag}
                type="button"
                className={`chip${active ? " chip-active" : ""}`}
                aria-pressed={active}
                title={`#${tag}`}
                onClick={() => onTag?.(tag)}
              >
                #{tag}
              </button>
            );
          })}
        </span>
      ) : null}
      <button
        type="button"
        className={`txn-amount${type === "Income" ? " amount-in" : ""}`}
        aria-label={rowAmountLabel(row)}
        data-row-open=""
        onClick={open}
      >
        {rowAmountText(row)}
      </button>
    </div>
  );
});

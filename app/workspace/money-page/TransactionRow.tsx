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
}

/** One transaction: the main button, tag chips in full rows, and the signed amount button. */
export const TransactionRow = memo(function TransactionRow({
  row,
  full = false,
  activeTag = "",
  onOpen,
  onTag,
}: TransactionRowProps) {
  const type = row.details.entryType;
  const tags = full ? rowTags(row) : [];
  return (
    <div className={`txn-row${full ? "" : " txn-row-compact"}`} data-entry={type}>
      {/* Long titles and lines are cut with an ellipsis; the tooltip keeps the whole text. */}
      <button
        type="button"
        className="txn-main"
        title={`${rowTitle(row)}\n${rowLine(row)}`}
        onClick={() => onOpen(row)}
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
        onClick={() => onOpen(row)}
      >
        {rowAmountText(row)}
      </button>
    </div>
  );
});

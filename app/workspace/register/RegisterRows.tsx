import { useRef, type ReactNode } from "react";
import type { RegisterEntry } from "../../money/register";
import { slotStyle, usePaneWindow } from "../money-page/use-pane-window";

export interface RegisterRowsProps {
  entries: readonly RegisterEntry[];
  label: string;
  /** Draws one entry; the slot around it carries `data-index` for list-wide keys. */
  renderRow: (entry: RegisterEntry, index: number) => ReactNode;
}

const ROW_ESTIMATE = 48;
/** Registers up to this long are drawn whole. */
const WHOLE_LIMIT = 60;

/**
 * The register's rows, windowed like the money lists: only rows near the view are in the
 * page, scrolled by the pane, so a register of 10,000 entries stays a few dozen elements.
 * Row content is the caller's, so a selection can wrap it without touching the window.
 */
export function RegisterRows(props: RegisterRowsProps) {
  return props.entries.length <= WHOLE_LIMIT ? <WholeRows {...props} /> : <WindowedRows {...props} />;
}

function WholeRows({ entries, label, renderRow }: RegisterRowsProps) {
  return (
    <div role="list" aria-label={label} className="reg-list">
      {entries.map((entry, index) => (
        <div key={entry.record.id} role="listitem" data-index={index} className="reg-slot">
          {renderRow(entry, index)}
        </div>
      ))}
    </div>
  );
}

function WindowedRows({ entries, label, renderRow }: RegisterRowsProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const virtualizer = usePaneWindow(
    listRef,
    entries.length,
    (index) => entries[index]!.record.id,
    ROW_ESTIMATE,
  );

  return (
    <div
      ref={listRef}
      role="list"
      aria-label={label}
      className="reg-list"
      style={{ height: virtualizer.getTotalSize(), position: "relative" }}
    >
      {virtualizer.getVirtualItems().map((item) => (
        <div
          key={item.key}
          role="listitem"
          data-index={item.index}
          ref={virtualizer.measureElement}
          className="reg-slot"
          style={slotStyle(item.start, virtualizer.options.scrollMargin)}
        >
          {renderRow(entries[item.index]!, item.index)}
        </div>
      ))}
    </div>
  );
}

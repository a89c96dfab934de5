// The command palette: one search field over the transactions and the workspace commands.
// Running a result waits for its action; a failure keeps the palette open with the message.
import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useId, useMemo, useRef, useState, type CSSProperties } from "react";
import { amountToCents, formatCurrency } from "../../money/amounts";
import type { TransactionRow } from "../../money/transactions";
import { Dialog } from "../../ui/Dialog";
import { Icon } from "../../ui/icons";
import "./palette.css";
import {
  moveActive,
  paletteFooter,
  paletteResults,
  transactionLine,
  type PaletteCommand,
  type PaletteResult,
} from "./palette-results";
import { messageOf } from "../../store/engine/op-error";

export interface CommandPaletteProps {
  rows: readonly TransactionRow[];
  commands: readonly PaletteCommand[];
  /** Chooses the transaction in the palette's pane. */
  onOpen: (id: string) => Promise<void> | void;
  onCommand: (id: string) => Promise<void> | void;
  /** Closes the palette; the caret goes where a result's action sent it, else back to the opener. */
  onClose: () => void;
  /** Told when a result starts and stops running (Escape must not close it meanwhile). */
  onRunning?: (running: boolean) => void;
}

const resultId = (index: number) => `money-search-${index}`;
const resultKey = (result: PaletteResult) =>
  result.kind === "transaction" ? result.row.record.id : `command:${result.command.id}`;

// A short list is drawn whole; a long one (up to a hundred transactions and the commands)
// draws only the results in view, so the palette paints in one short frame.
const WINDOWED_FROM = 40;
// First guesses in pixels, measured once drawn: a transaction has two lines, a command one.
const TRANSACTION_HEIGHT = 53;
const COMMAND_HEIGHT = 36;
const LIST_PADDING = 6;

export function CommandPalette({
  rows,
  commands,
  onOpen,
  onCommand,
  onClose,
  onRunning,
}: CommandPaletteProps) {
  const [query, setQuery] = useState("");
  const [active, setActive] = useState(0);
  const [running, setRunning] = useState(false);
  const [error, setError] = useState("");
  const field = useRef<HTMLInputElement>(null);
  const listId = useId();
  const results = useMemo(() => paletteResults(rows, commands, query), [rows, commands, query]);
  const runningRef = useRef(false);
  const navigated = useRef(false);
  const scroller = useRef<HTMLUListElement>(null);
  const windowed = results.length >= WINDOWED_FROM;
  const virtualizer = useVirtualizer({
    count: results.length,
    enabled: windowed,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => (results[index]?.kind === "transaction" ? TRANSACTION_HEIGHT : COMMAND_HEIGHT),
    getItemKey: (index) => resultKey(results[index]!),
    paddingStart: LIST_PADDING,
    paddingEnd: LIST_PADDING,
    overscan: 6,
    // The palette's largest list area, until it is measured.
    initialRect: { width: 640, height: 480 },
  });

  useEffect(() => {
    // Until the arrow keys move it, the active result is the first, at the top of a list that
    // starts there: scrolling it into view would only force a layout before the first paint.
    if (!navigated.current) return;
    if (windowed) virtualizer.scrollToIndex(active, { align: "auto" });
    else document.getElementById(resultId(active))?.scrollIntoView?.({ block: "nearest" });
  }, [active, windowed, virtualizer]);

  const drawn = windowed ? virtualizer.getVirtualItems() : undefined;
  // Each result to draw, with its place in the windowed list (none when drawn whole).
  const shown: { index: number; start?: number }[] = drawn ?? results.map((_, index) => ({ index }));

  async function run(result: PaletteResult | undefined) {
    if (!result || runningRef.current) return;
    runningRef.current = true;
    setRunning(true);
    onRunning?.(true);
    setError("");
    try {
      if (result.kind === "transaction") await onOpen(result.row.record.id);
      else await onCommand(result.command.id);
      onClose();
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      runningRef.current = false;
      setRunning(false);
      onRunning?.(false);
    }
  }

  return (
    <Dialog
      title="Search ledger and commands"
      onCancel={() => onClose()}
      cancellable={!running}
      initialFocus={field}
      className="command-palette visually-hidden-title"
      layer="palette"
    >
      <div className="command-palette-header">
        <Icon name="search" aria-hidden="true" />
        <input
          ref={field}
          type="text"
          role="combobox"
          aria-expanded="true"
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={results.length > 0 ? resultId(active) : undefined}
          aria-label="Search ledger and commands"
          placeholder="Search transactions, categories, #tags or commands…"
          className="command-palette-field"
          autoComplete="off"
          spellCheck={false}
          value={query}
          disabled={running}
          onChange={(event) => {
            setQuery(event.target.value);
            setActive(0);
            // New results start from the top, wherever the list was scrolled to.
            if (scroller.current) scroller.current.scrollTop = 0;
            setError("");
          }}
          onKeyDown={(event) => {
            if (event.key === "ArrowDown" || event.key === "ArrowUp") {
              event.preventDefault();
              navigated.current = true;
              setActive((index) => moveActive(index, results.length, event.key === "ArrowDown" ? 1 : -1));
            } else if (event.key === "Enter") {
              event.preventDefault();
              void run(results[active]);
            }
          }}
        />
        <button
          type="button"
          className="icon-button"
          aria-label="Close search"
          disabled={running}
          onClick={() => onClose()}
        >
          <Icon name="x" aria-hidden="true" />
        </button>
      </div>
      {error ? (
        <p role="alert" className="command-palette-error">
          {error}
        </p>
      ) : null}
      <ul
        ref={scroller}
        id={listId}
        role="listbox"
        aria-label="Transactions and commands"
        className="command-palette-results"
        // A long list keeps the whole list's height (a block in CSS, inside the list's own
        // padding); its drawn results sit at their places over it.
        data-windowed={drawn ? "" : undefined}
        style={
          drawn
            ? ({ "--list-height": `${virtualizer.getTotalSize() - 2 * LIST_PADDING}px` } as CSSProperties)
            : undefined
        }
      >
        {shown.map(({ index, start }) => {
          const result = results[index]!;
          return (
            <li
              key={resultKey(result)}
              ref={drawn ? virtualizer.measureElement : undefined}
              data-index={index}
              style={
                start !== undefined
                  ? {
                      position: "absolute",
                      top: 0,
                      insetInline: LIST_PADDING,
                      transform: `translateY(${start}px)`,
                    }
                  : undefined
              }
              id={resultId(index)}
              role="option"
              // Most results are not drawn: each says where it stands in the whole list.
              aria-setsize={results.length}
              aria-posinset={index + 1}
              aria-selected={index === active}
              aria-disabled={running || undefined}
              className="command-palette-result"
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => void run(result)}
            >
              {result.kind === "transaction" ? (
                <TransactionResult row={result.row} />
              ) : (
                <CommandResult command={result.command} />
              )}
            </li>
          );
        })}
      </ul>
      {results.length === 0 ? (
        <p className="command-palette-empty">No matching transactions or commands.</p>
      ) : null}
      <p className="command-palette-footer">{paletteFooter(results)}</p>
    </Dialog>
  );
}

function TransactionResult({ row }: { row: TransactionRow }) {
  const { details, record } = row;
  const title = (record.title ?? "").trim() || details.category;
  return (
    <>
      <Icon name={details.entryType === "Income" ? "banknote" : "receipt"} aria-hidden="true" />
      <span className="command-palette-text">
        <span className="command-palette-title">{title}</span>
        <span className="command-palette-line">{transactionLine(row)}</span>
      </span>
      <span className="command-palette-amount">
        {formatCurrency(Math.abs(amountToCents(details.amount, details.currency)), details.currency)}
      </span>
    </>
  );
}

function CommandResult({ command }: { command: PaletteCommand }) {
  return (
    <>
      <Icon name={command.icon} aria-hidden="true" />
      <span className="command-palette-text">
        <span className="command-palette-title">{command.label}</span>
      </span>
      <span className="command-palette-hint">{command.hint ?? "Command"}</span>
    </>
  );
}

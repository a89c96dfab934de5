import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import {
  amountMessage,
  centsDecimalText,
  formatCurrency,
  isAmountText,
  prepareAmountInput,
  amountToCents,
} from "../../money/amounts";
import type { Envelope } from "../../money/budgets";
import {
  averageSpendingChanges,
  budgetGrid,
  copyLastMonthChanges,
  type FillChange,
  type GridCell,
  type GridRow,
} from "../../money/budget-grid";
import { categoryChoices, nameKey } from "../../money/categories";
import { shiftMonth } from "../../money/figures";
import { DETAILS_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { useRuntime } from "../state/runtime-context";
import type { AppOpArgs } from "../state/op-args";
import { listenForBudgetFill, type BudgetFill } from "./budget-fill-requests";
import { longMonthName } from "./chart-geometry";
import { gridMove } from "./grid-moves";
import type { PageApi } from "./page-api";

type CellArgs = AppOpArgs["money.budget.set"]["cells"][number];

/** What a cell sends to set its new total: the entries it shows, with their stored details. */
function cellArgs(label: string, cell: GridCell, currency: string, cents: number): CellArgs {
  return {
    category: label,
    month: cell.month,
    currency,
    amount: centsDecimalText(cents, currency),
    entries: cell.entries.map((row) => ({
      id: row.record.id,
      base: notePropertyText(row.record, DETAILS_PROPERTY),
    })),
    id: `note:${crypto.randomUUID()}`,
  };
}

function plannedText(cell: GridCell, currency: string): string {
  return cell.entries.length === 0 && cell.planned === 0 ? "" : centsDecimalText(cell.planned, currency);
}

/** A row the person added to plan a category that has no figures yet. */
function emptyRow(label: string, months: readonly string[]): GridRow {
  return {
    key: nameKey(label),
    label,
    cells: months.map((month) => ({ month, planned: 0, spent: 0, remaining: 0, entries: [] })),
    carry: 0,
    available: 0,
    rollover: false,
  };
}

interface Question {
  fill: BudgetFill;
  changes: FillChange[];
}

/**
 * Categories by the viewed month and the two before it: the planned amount of each is
 * typed in place (Enter, Tab and the arrows move on; leaving a cell saves it as one
 * undoable change), with spending, what is left and the envelope's carry-over beside it.
 */
export function BudgetGrid({
  api,
  envelopes,
  takesCommands,
}: {
  api: PageApi;
  /** The viewed month's envelopes, for their carry-over. */
  envelopes: readonly Envelope[];
  /** Whether the palette's budget commands land here (the route's page, not a pane's chooser). */
  takesCommands: boolean;
}) {
  const runtime = useRuntime();
  const dispatch = runtime.dispatcher.dispatch;
  const { rows, folderId } = api;
  const { month, currency } = api.state;
  const grid = useMemo(
    () => budgetGrid(rows, envelopes, month, currency),
    [rows, envelopes, month, currency],
  );
  const [added, setAdded] = useState<string[]>([]);
  const [drafts, setDrafts] = useState<ReadonlyMap<string, string>>(new Map());
  const [failures, setFailures] = useState<ReadonlyMap<string, string>>(new Map());
  const [status, setStatus] = useState("");
  const [question, setQuestion] = useState<Question | null>(null);
  const [newCategory, setNewCategory] = useState("");
  const saving = useRef(new Map<string, string>());
  const inputs = useRef(new Map<string, HTMLInputElement>());
  const focusAfterAdd = useRef<string | null>(null);
  const money = (cents: number) => formatCurrency(cents, currency);

  // Rows added by hand stay until the month or currency changes; once planned they are real rows.
  useEffect(() => setAdded([]), [month, currency]);
  const shown = useMemo(() => {
    const keys = new Set(grid.rows.map((r) => r.key));
    const extra = added
      .filter((label) => !keys.has(nameKey(label)))
      .map((label) => emptyRow(label, grid.months));
    return [...grid.rows, ...extra];
  }, [grid, added]);

  useEffect(() => {
    const key = focusAfterAdd.current;
    if (key === null) return;
    focusAfterAdd.current = null;
    inputs.current.get(`${key}|2`)?.focus();
  }, [shown]);

  const cellId = (row: GridRow, col: number) => `${row.key}|${col}`;
  const cellName = (row: GridRow, cell: GridCell) => `${row.label}, ${longMonthName(cell.month)}, planned`;

  const setIn = <T,>(map: ReadonlyMap<string, T>, id: string, value: T | undefined) => {
    const next = new Map(map);
    if (value === undefined) next.delete(id);
    else next.set(id, value);
    return next;
  };

  /** A draft that cannot be read is refused where it stands; true when the cell may be left. */
  const readable = (row: GridRow, col: number): boolean => {
    const draft = drafts.get(cellId(row, col));
    const text = draft === undefined ? "" : prepareAmountInput(draft);
    if (text === "" || isAmountText(text, currency)) return true;
    const failure = `${cellName(row, row.cells[col]!)}: ${amountMessage(currency)}`;
    setFailures((f) => setIn(f, cellId(row, col), failure));
    return false;
  };

  const commit = async (row: GridRow, col: number) => {
    const id = cellId(row, col);
    const cell = row.cells[col]!;
    const draft = drafts.get(id);
    if (draft === undefined || saving.current.get(id) === draft) return;
    if (!readable(row, col)) return;
    const text = prepareAmountInput(draft);
    const cents = text === "" ? 0 : amountToCents(text, currency);
    // The same total written another way ("250" for "250.00") changes nothing.
    if (cents === cell.planned) {
      setDrafts((d) => setIn(d, id, undefined));
      setFailures((f) => setIn(f, id, undefined));
      return;
    }
    saving.current.set(id, draft);
    try {
      const done = await dispatch(
        "money.budget.set",
        { cells: [cellArgs(row.label, cell, currency, cents)], folder: folderId },
        { quiet: true, errors: "caller" },
      );
      if (done.ok) {
        setDrafts((d) => (d.get(id) === draft ? setIn(d, id, undefined) : d));
        setFailures((f) => setIn(f, id, undefined));
        setStatus(`Planned ${money(cents)} for ${row.label} in ${longMonthName(cell.month)}.`);
      } else if (!done.cancelled) {
        setFailures((f) =>
          setIn(f, id, `${cellName(row, cell)}: ${done.error.message || "Could not save this budget"}`),
        );
      }
    } finally {
      saving.current.delete(id);
    }
  };

  const onKey = (event: KeyboardEvent<HTMLInputElement>, rowIndex: number, col: number) => {
    const input = event.currentTarget;
    const row = shown[rowIndex]!;
    if (event.key === "Escape" && drafts.has(cellId(row, col))) {
      event.preventDefault();
      event.stopPropagation();
      setDrafts((d) => setIn(d, cellId(row, col), undefined));
      setFailures((f) => setIn(f, cellId(row, col), undefined));
      return;
    }
    // With nothing typed in the cell, the undo keys take back the grid's last change (the
    // workspace leaves them to text fields, whose own undo has nothing to do here).
    const undoKey = (event.ctrlKey || event.metaKey) && !event.altKey && !drafts.has(cellId(row, col));
    const key = event.key.toLowerCase();
    if (undoKey && (key === "z" || key === "y")) {
      event.preventDefault();
      void (key === "y" || event.shiftKey ? runtime.dispatcher.redo() : runtime.dispatcher.undo());
      return;
    }
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    // A cell whose text is not an amount keeps the caret until it is mended or put back.
    if (event.key === "Tab" && !readable(row, col)) {
      event.preventDefault();
      return;
    }
    const to = gridMove(
      { row: rowIndex, col },
      {
        key: event.key,
        shiftKey: event.shiftKey,
        length: input.value.length,
        selectionStart: input.selectionStart,
        selectionEnd: input.selectionEnd,
      },
      shown.length,
      3,
    );
    if (event.key === "Enter") event.preventDefault();
    if (to && !readable(row, col)) {
      event.preventDefault();
      return;
    }
    if (to) {
      event.preventDefault();
      // Leaving the cell saves it (its blur).
      inputs.current.get(cellId(shown[to.row]!, to.col))?.focus();
    } else if (event.key === "Enter") void commit(row, col);
  };

  const ask = (fill: BudgetFill) => {
    const changes =
      fill === "copy"
        ? copyLastMonthChanges(rows, month, currency)
        : averageSpendingChanges(rows, month, currency);
    if (changes.length > 0) {
      setQuestion({ fill, changes });
      return;
    }
    const previous = longMonthName(shiftMonth(month, -1));
    setStatus(
      fill === "copy"
        ? `Nothing to copy: ${longMonthName(month)} already has every budget of ${previous}.`
        : `Nothing to change: ${longMonthName(month)} already matches the average spending of the three months before it.`,
    );
  };
  const askRef = useRef(ask);
  askRef.current = ask;
  useEffect(
    () => (takesCommands ? listenForBudgetFill((fill) => askRef.current(fill)) : undefined),
    [takesCommands],
  );

  const fill = async ({ changes }: Question) => {
    setQuestion(null);
    const byKey = new Map(shown.map((r) => [r.key, r]));
    const cells = changes.map((change) => {
      const row = byKey.get(change.key) ?? emptyRow(change.label, grid.months);
      return cellArgs(row.label, row.cells[2]!, currency, change.to);
    });
    // The operation's toast (with Undo) reports it; a failure shows here.
    const done = await dispatch("money.budget.set", { cells, folder: folderId }, { errors: "caller" });
    if (!done.ok && !done.cancelled)
      setStatus(`Error: ${done.error.message || "Could not set these budgets"}`);
  };

  const addCategory = () => {
    const label = newCategory.trim();
    if (label === "") return;
    const existing = shown.find((r) => r.key === nameKey(label));
    setNewCategory("");
    if (existing) {
      inputs.current.get(`${existing.key}|2`)?.focus();
      return;
    }
    focusAfterAdd.current = nameKey(label);
    setAdded((list) => [...list, label]);
  };

  const choices = useMemo(
    () =>
      categoryChoices(
        grid.rows.map((r) => r.label),
        "Budget",
      ),
    [grid.rows],
  );
  const errors = [...failures.values()];
  const previousName = longMonthName(shiftMonth(month, -1));

  return (
    <section className="mp-card" aria-labelledby="mp-grid-title">
      <div className="mp-card-head mp-card-head-row">
        <div>
          <h2 id="mp-grid-title">Budget grid</h2>
          <p className="mp-caption" id="mp-grid-help">
            Type a planned amount. Enter, Tab and the arrow keys move between cells; leaving a cell saves it.
          </p>
        </div>
        <div className="mp-result-actions">
          <button type="button" className="button button-quiet" onClick={() => ask("copy")}>
            Copy last month&apos;s budgets
          </button>
          <button type="button" className="button button-quiet" onClick={() => ask("average")}>
            Budget from the 3-month average
          </button>
        </div>
      </div>
      {errors.length > 0 ? (
        <div role="alert" className="line-error">
          {errors.map((text) => (
            <p key={text}>{text}</p>
          ))}
        </div>
      ) : null}
      <div className="mp-grid-scroll">
        <table className="mp-grid" aria-labelledby="mp-grid-title" aria-describedby="mp-grid-help">
          <thead>
            <tr>
              <th scope="col">Category</th>
              {grid.months.map((m) => (
                <th scope="col" key={m} aria-current={m === month ? "date" : undefined}>
                  {longMonthName(m)}
                </th>
              ))}
              <th scope="col">Carried in</th>
              <th scope="col">Available</th>
            </tr>
          </thead>
          <tbody>
            {shown.map((row, rowIndex) => (
              <tr key={row.key}>
                <th scope="row" title={row.label}>
                  {row.label}
                </th>
                {row.cells.map((cell, col) => {
                  const id = cellId(row, col);
                  const failed = failures.has(id);
                  return (
                    <td key={cell.month}>
                      <input
                        ref={(el) => {
                          if (el) inputs.current.set(id, el);
                          else inputs.current.delete(id);
                        }}
                        className="mp-input mp-grid-input"
                        inputMode="decimal"
                        autoComplete="off"
                        aria-label={cellName(row, cell)}
                        aria-invalid={failed || undefined}
                        placeholder="0"
                        value={drafts.get(id) ?? plannedText(cell, currency)}
                        onChange={(e) => {
                          const value = e.currentTarget.value;
                          setDrafts((d) => setIn(d, id, value));
                        }}
                        onFocus={(e) => e.currentTarget.select()}
                        onBlur={() => void commit(row, col)}
                        onKeyDown={(e) => onKey(e, rowIndex, col)}
                      />
                      <span className="mp-grid-figures">
                        {money(cell.spent)} spent ·{" "}
                        <span className={cell.remaining < 0 ? "amount-negative" : undefined}>
                          {cell.remaining < 0
                            ? `${money(-cell.remaining)} over`
                            : `${money(cell.remaining)} left`}
                        </span>
                      </span>
                    </td>
                  );
                })}
                <td className="mp-grid-number">{row.rollover || row.carry !== 0 ? money(row.carry) : "—"}</td>
                <td className={`mp-grid-number${row.available < 0 ? " amount-negative" : ""}`}>
                  {money(row.available)}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <form
        className="mp-grid-add"
        onSubmit={(e) => {
          e.preventDefault();
          addCategory();
        }}
      >
        <label>
          Category to plan
          <input
            className="mp-input"
            list="mp-grid-categories"
            maxLength={300}
            value={newCategory}
            onChange={(e) => setNewCategory(e.currentTarget.value)}
          />
        </label>
        <datalist id="mp-grid-categories">
          {choices.map((c) => (
            <option key={c} value={c} />
          ))}
        </datalist>
        <button type="submit" className="button button-quiet">
          Add row
        </button>
      </form>
      {status ? (
        <p role="status" className="mp-caption">
          {status}
        </p>
      ) : null}
      {question ? (
        <ConfirmDialog
          title={question.fill === "copy" ? "Copy last month's budgets?" : "Budget from the 3-month average?"}
          message={
            <>
              <p>
                {question.fill === "copy"
                  ? `These ${currency} budgets for ${longMonthName(month)} take ${previousName}'s amounts:`
                  : `These ${currency} budgets for ${longMonthName(month)} take the average spending of ${longMonthName(shiftMonth(month, -3))} to ${previousName}:`}
              </p>
              <ul className="mp-grid-changes">
                {question.changes.map((c) => (
                  <li key={c.key}>
                    {c.label}: {money(c.from)} → {money(c.to)}
                  </li>
                ))}
              </ul>
              <p>One undo takes the whole change back.</p>
            </>
          }
          confirmLabel={question.fill === "copy" ? "Copy budgets" : "Set budgets"}
          onConfirm={() => void fill(question)}
          onCancel={() => setQuestion(null)}
        />
      ) : null}
    </section>
  );
}

import { useId, useMemo, useRef, useState } from "react";
import { formatCurrency } from "../../money/amounts";
import { filterTransactions, listTotal } from "../../money/figures";
import { nameKey } from "../../money/categories";
import { canResetFilters, hasNarrowingFilter } from "../state/page-state";
import { longMonthName } from "./chart-geometry";
import { ExportCsvButton } from "./ExportCsvButton";
import { periodText } from "../reports/report-tables";
import { categoryChoices, listChoices } from "./list-choices";
import type { PageApi } from "./page-api";
import { VirtualRows, type RowsHandle } from "./VirtualRows";
import { SelectionBar } from "../selection/SelectionBar";
import { useListSelection } from "../selection/use-list-selection";

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** A toolbar filter: "All …" (the empty value) and then the choices. */
function FilterSelect({
  label,
  all,
  value,
  choices,
  onPick,
}: {
  label: string;
  all: string;
  value: string;
  choices: readonly { value: string; text: string }[];
  onPick: (value: string) => void;
}) {
  return (
    <select
      className="mp-input"
      aria-label={label}
      value={value}
      onChange={(e) => onPick(e.currentTarget.value)}
    >
      <option value="">{all}</option>
      {choices.map((choice) => (
        <option key={choice.value} value={choice.value}>
          {choice.text}
        </option>
      ))}
    </select>
  );
}

/** The expenses or income list: summary, toolbar, result line and the rows. */
export function ListView({ api, kind }: { api: PageApi; kind: "expenses" | "income" }) {
  const { state, rows, update } = api;
  const income = kind === "income";
  const entryType = income ? "Income" : "Expense";
  const { month, currency, period, range, query, category, account, tag, sort } = state;
  const list = useMemo(
    () =>
      filterTransactions(rows, {
        ...{ month, currency, period, query, category, account, tag, sort },
        ...(range ? { from: range.from, to: range.to } : {}),
        type: entryType,
      }),
    [rows, entryType, month, currency, period, range, query, category, account, tag, sort],
  );
  const total = useMemo(() => listTotal(list, state.category), [list, state.category]);
  const { tags, accounts } = listChoices(rows, entryType);
  const categories = categoryChoices(rows, entryType, state.category);
  const narrowing = hasNarrowingFilter(state);
  const rowsHandle = useRef<RowsHandle>(null);
  const selection = useListSelection({
    list,
    onOpen: api.openRow,
    focusRow: (index) => rowsHandle.current?.focusRow(index),
  });
  // On a narrow pane the filter selects fold away behind one button (CSS shows it only
  // there), so the rows start within the first screen.
  const [filtersOpen, setFiltersOpen] = useState(false);
  const filtersId = useId();
  const setFilters = [state.period !== "month", category, tag, account].filter(Boolean).length;
  const totalText = formatCurrency(total, state.currency);
  const countLine =
    (income
      ? plural(list.length, "income payment", "income payments")
      : plural(list.length, "expense", "expenses")) + (narrowing ? " matching your filters" : "");

  return (
    <div className="mp-list-view">
      <section className="mp-summary" aria-label={income ? "Income summary" : "Expense summary"}>
        <p className="mp-summary-period">
          {state.period === "all"
            ? "All dates"
            : state.period === "range" && state.range
              ? periodText(state.range)
              : longMonthName(state.month)}{" "}
          · {state.currency}
          {api.folderId ? " · current collection" : ""}
        </p>
        <p className={`mp-summary-total${income ? " amount-in" : ""}`}>
          {income ? "+" : ""}
          {totalText}
        </p>
        {state.category ? (
          <p className="mp-note">
            Allocation in this category. Each row retains its full transaction amount.
          </p>
        ) : null}
        <p className="mp-count">{countLine}</p>
        <button type="button" className="button button-primary" onClick={() => api.startEntry(entryType)}>
          {income ? "+ Add income" : "+ Add expense"}
        </button>
      </section>
      <section className="mp-toolbar" aria-label={income ? "Income transactions" : "Expense transactions"}>
        <input
          type="search"
          className="mp-input mp-search"
          aria-label="Search transactions"
          placeholder={income ? "Search income…" : "Search expenses…"}
          value={state.query}
          onChange={(e) => update({ type: "query", query: e.currentTarget.value })}
        />
        <button
          type="button"
          className="button mp-filters-toggle"
          aria-expanded={filtersOpen}
          aria-controls={filtersId}
          onClick={() => setFiltersOpen((open) => !open)}
        >
          {setFilters > 0 ? `Filters (${setFilters})` : "Filters"}
        </button>
        <div id={filtersId} className="mp-filters" data-open={filtersOpen}>
          <select
            className="mp-input"
            aria-label="Period filter"
            value={state.period}
            onChange={(e) =>
              update({ type: "period", period: e.currentTarget.value === "all" ? "all" : "month" })
            }
          >
            <option value="month">Selected month</option>
            <option value="all">All dates</option>
            {state.period === "range" && state.range ? (
              <option value="range">{periodText(state.range)}</option>
            ) : null}
          </select>
          <FilterSelect
            label="Category filter"
            all="All categories"
            value={state.category}
            choices={categories.map((c) => ({ value: nameKey(c), text: c }))}
            onPick={(value) => update({ type: "category", category: value })}
          />
          <FilterSelect
            label="Tag filter"
            all="All tags"
            value={state.tag}
            choices={tags.map((t) => ({ value: t.toLowerCase(), text: `#${t}` }))}
            onPick={(value) => update({ type: "tag", tag: value })}
          />
          <FilterSelect
            label="Account filter"
            all="All accounts"
            value={state.account}
            choices={accounts.map((a) => ({ value: nameKey(a), text: a }))}
            onPick={(value) => update({ type: "account", account: value })}
          />
          <select
            className="mp-input"
            aria-label="Sort transactions"
            value={state.sort}
            onChange={(e) => update({ type: "sort", sort: e.currentTarget.value as typeof state.sort })}
          >
            <option value="date">Newest date</option>
            <option value="amount">Largest amount</option>
            <option value="title">Description</option>
          </select>
        </div>
      </section>
      <div className="mp-result">
        <p role="status" className="mp-result-line">
          {plural(list.length, "transaction", "transactions")} · {totalText}
        </p>
        <div className="mp-result-actions">
          {canResetFilters(state) ? (
            <button
              type="button"
              className="button button-quiet"
              onClick={() => update({ type: "reset-filters" })}
            >
              Reset filters
            </button>
          ) : null}
          <button
            type="button"
            className="button button-quiet"
            aria-expanded={state.importing}
            data-import-toggle=""
            onClick={() => update({ type: "importing", open: true })}
          >
            Import statement
          </button>
          <ExportCsvButton rows={list} state={state} view={kind} entryType={entryType} />
        </div>
      </div>
      {list.length === 0 ? (
        <div className="mp-empty">
          <span className="mp-empty-mark" aria-hidden="true">
            {income ? "↙" : "↗"}
          </span>
          <p className="mp-empty-title">{income ? "No income here yet" : "No expenses here yet"}</p>
          <p>
            {narrowing
              ? "Try a different category, tag or search."
              : `Add your first ${income ? "income payment" : "expense"} for this month.`}
          </p>
          <button type="button" className="button" onClick={() => api.startEntry(entryType)}>
            {income ? "Add income" : "Add expense"}
          </button>
        </div>
      ) : (
        <>
          <SelectionBar selection={selection} choices={{ categories, tags, accounts }} />
          <VirtualRows
            rows={list}
            label={income ? "Income" : "Expenses"}
            activeTag={state.tag}
            onOpen={api.openRow}
            onTag={(tag) => update({ type: "tag", tag })}
            selection={{ ids: selection.ids, onSelect: selection.onSelect, keys: selection.keys }}
            handle={rowsHandle}
          />
        </>
      )}
    </div>
  );
}

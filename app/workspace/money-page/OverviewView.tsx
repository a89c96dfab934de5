import { useMemo } from "react";
import { formatCurrency } from "../../money/amounts";
import { categoryTotals, recentRows, sixMonthSeries } from "../../money/figures";
import { budgetSummary } from "../../money/budgets";
import { longMonthName } from "./chart-geometry";
import { CategoryChart } from "./CategoryChart";
import { MoneyChart } from "./MoneyChart";
import type { PageApi } from "./page-api";
import { TransactionRow } from "./TransactionRow";

export function OverviewView({ api }: { api: PageApi }) {
  const { state, rows, update, switchView, startEntry, openRow } = api;
  const { month, currency } = state;
  const summary = useMemo(() => budgetSummary(rows, month, currency), [rows, month, currency]);
  const series = useMemo(() => sixMonthSeries(rows, month, currency), [rows, month, currency]);
  const totals = useMemo(() => categoryTotals(rows, month, currency, "Expense"), [rows, month, currency]);
  const recentExpenses = useMemo(() => recentRows(rows, month, currency, "Expense"), [rows, month, currency]);
  const recentIncome = useMemo(() => recentRows(rows, month, currency, "Income"), [rows, month, currency]);
  const monthName = longMonthName(month);
  const net = summary.income - summary.expense;

  return (
    <div className="mp-overview">
      <div className="mp-overview-head">
        <h1 className="mp-title">{monthName}</h1>
        <p className="mp-subtitle">
          {api.folderId ? "Current collection" : "All transactions"} · {currency}
        </p>
      </div>
      <section aria-labelledby="mp-tiles" className="mp-tiles-section">
        <h2 id="mp-tiles" className="mp-section-label">
          Monthly overview
        </h2>
        <div className="mp-tiles">
          <div className="mp-tile">
            <span className="mp-tile-label">Money in</span>
            <span className="mp-tile-value amount-in">{formatCurrency(summary.income, currency)}</span>
            <button type="button" className="link-button" onClick={() => switchView("income")}>
              View income ↗
            </button>
          </div>
          <div className="mp-tile">
            <span className="mp-tile-label">Money out</span>
            <span className="mp-tile-value">{formatCurrency(summary.expense, currency)}</span>
            <button type="button" className="link-button" onClick={() => switchView("expenses")}>
              View expenses ↗
            </button>
          </div>
          <div className="mp-tile">
            <span className="mp-tile-label">Net cash flow</span>
            <span className={`mp-tile-value${net < 0 ? " amount-negative" : ""}`}>
              {formatCurrency(net, currency)}
            </span>
            <span className="mp-tile-note">Income minus expenses</span>
          </div>
        </div>
      </section>
      <div className="mp-charts">
        <MoneyChart
          series={series}
          currency={currency}
          month={month}
          onMonth={(m) => update({ type: "month", month: m })}
        />
        <CategoryChart
          totals={totals}
          currency={currency}
          onCategory={(label) => switchView("expenses", label)}
        />
      </div>
      <div className="mp-recent">
        <RecentColumn
          title="Recent expenses"
          rows={recentExpenses}
          empty={`No expenses in ${monthName}.`}
          addLabel="Add expense"
          onAll={() => switchView("expenses")}
          onAdd={() => startEntry("Expense")}
          onOpen={openRow}
        />
        <RecentColumn
          title="Recent income"
          rows={recentIncome}
          empty={`No income in ${monthName}.`}
          addLabel="Add income"
          onAll={() => switchView("income")}
          onAdd={() => startEntry("Income")}
          onOpen={openRow}
        />
      </div>
    </div>
  );
}

function RecentColumn({
  title,
  rows,
  empty,
  addLabel,
  onAll,
  onAdd,
  onOpen,
}: {
  title: string;
  rows: PageApi["rows"];
  empty: string;
  addLabel: string;
  onAll: () => void;
  onAdd: () => void;
  onOpen: PageApi["openRow"];
}) {
  return (
    <section className="mp-card" aria-label={title}>
      <div className="mp-card-head mp-card-head-row">
        <h2>{title}</h2>
        <button type="button" className="link-button" onClick={onAll}>
          View all
        </button>
      </div>
      {rows.length === 0 ? (
        <div className="mp-empty mp-empty-small">
          <p>{empty}</p>
          <button type="button" className="button" onClick={onAdd}>
            {addLabel}
          </button>
        </div>
      ) : (
        <div role="list" className="mp-compact-list">
          {rows.map((row) => (
            <div role="listitem" key={row.record.id}>
              <TransactionRow row={row} onOpen={onOpen} />
            </div>
          ))}
        </div>
      )}
    </section>
  );
}

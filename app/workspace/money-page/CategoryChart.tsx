import { formatCurrency } from "../../money/amounts";
import type { CategoryTotal } from "../../money/figures";
import { categoryChart } from "./chart-geometry";

/** "Spending by category": the six largest categories of the month as buttons with bars. */
export function CategoryChart({
  totals,
  currency,
  onCategory,
}: {
  totals: readonly CategoryTotal[];
  currency: string;
  onCategory: (label: string) => void;
}) {
  const chart = categoryChart(totals);
  return (
    <section className="mp-card mp-categories" aria-labelledby="mp-chart-cat">
      <div className="mp-card-head">
        <h2 id="mp-chart-cat">Spending by category</h2>
        <p className="mp-caption">Selected month · {currency}</p>
      </div>
      {chart.bars.length === 0 ? (
        <div className="mp-empty">
          <span className="mp-empty-mark" aria-hidden="true">
            ↗
          </span>
          <p className="mp-empty-title">No expenses this month.</p>
          <p>Add an expense to see where your money goes.</p>
        </div>
      ) : (
        <ul className="mp-cat-list">
          {chart.bars.map((bar) => {
            const amount = formatCurrency(bar.total, currency);
            return (
              <li key={bar.key}>
                <button
                  type="button"
                  className="mp-cat"
                  aria-label={`View ${bar.label} expenses, ${amount}`}
                  onClick={() => onCategory(bar.label)}
                >
                  <span className="mp-cat-label" title={bar.label}>
                    {bar.label}
                  </span>
                  <span className="mp-cat-amount">{amount}</span>
                  <span className="mp-cat-track" aria-hidden="true">
                    <span
                      className="mp-cat-fill"
                      style={{ width: `${bar.widthPercent}%`, opacity: bar.opacity }}
                    />
                  </span>
                  <span className="mp-cat-share">{bar.share}% of spending</span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {chart.truncated ? (
        <p className="mp-note">
          Showing your six largest categories. All expenses are included in the total.
        </p>
      ) : null}
    </section>
  );
}

import { useState } from "react";
import { formatCurrency } from "../../money/amounts";
import type { MonthPoint } from "../../money/figures";
import {
  BAR_RADIUS,
  BASE_Y,
  CHART_HEIGHT,
  CHART_WIDTH,
  GRID_YS,
  LINE_X1,
  LINE_X2,
  moneyChartGeometry,
  shortMonthName,
} from "./chart-geometry";

const chartAmount = (cents: number, currency: string) =>
  formatCurrency(cents, currency, { maxFractionDigits: 2 });

export function pairTooltip(point: MonthPoint, currency: string): string {
  return `${point.month}: income ${chartAmount(point.income, currency)}, expenses ${chartAmount(point.expense, currency)}`;
}

/** "Money in & out": six months of income and expense bars, month buttons and a data table. */
export function MoneyChart({
  series,
  currency,
  month,
  onMonth,
}: {
  series: readonly MonthPoint[];
  currency: string;
  month: string;
  onMonth: (month: string) => void;
}) {
  const geometry = moneyChartGeometry(series);
  const [hover, setHover] = useState<number | null>(null);
  const shown = hover === null ? null : series[hover];
  return (
    <section className="mp-card mp-chart" aria-labelledby="mp-chart-inout">
      <div className="mp-card-head">
        <h2 id="mp-chart-inout">Money in &amp; out</h2>
        <p className="mp-caption">
          Six months ending {shortMonthName(month)} · {currency}
        </p>
      </div>
      <div className="mp-legend">
        <span className="mp-legend-income">Income</span>
        <span className="mp-legend-expense">Expenses</span>
        <span className="mp-scale">{chartAmount(geometry.largest, currency)}</span>
      </div>
      <div className="mp-chart-area">
        <svg viewBox={`0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`} role="img" aria-labelledby="mp-chart-svg-title">
          <title id="mp-chart-svg-title">Monthly income and expenses</title>
          {GRID_YS.map((y) => (
            <line key={y} className="mp-grid" x1={LINE_X1} x2={LINE_X2} y1={y} y2={y} />
          ))}
          <line className="mp-base" x1={LINE_X1} x2={LINE_X2} y1={BASE_Y} y2={BASE_Y} />
          {geometry.months.map((m, n) => (
            <g
              key={m.month}
              className="mp-pair"
              onMouseEnter={() => setHover(n)}
              onMouseLeave={() => setHover(null)}
            >
              <title>{pairTooltip(series[n]!, currency)}</title>
              {[m.income, m.expense].map((bar, i) => (
                <rect
                  key={i}
                  className={i === 0 ? "mp-bar-income" : "mp-bar-expense"}
                  x={bar.x}
                  y={bar.y}
                  width={bar.width}
                  height={bar.height}
                  rx={BAR_RADIUS}
                />
              ))}
            </g>
          ))}
        </svg>
        {shown ? (
          <div role="tooltip" className="mp-chart-tip">
            {pairTooltip(shown, currency)}
          </div>
        ) : null}
        {geometry.empty ? (
          <p className="mp-chart-empty">Your chart grows as you add expenses and income.</p>
        ) : null}
      </div>
      <div className="mp-chart-months">
        {series.map((p) => (
          <button
            key={p.month}
            type="button"
            className="mp-month-button"
            aria-label={`View ${p.month}`}
            aria-current={p.month === month ? "true" : undefined}
            onClick={() => onMonth(p.month)}
          >
            {shortMonthName(p.month)}
          </button>
        ))}
      </div>
      <details className="mp-chart-data">
        <summary>View chart data</summary>
        <table>
          <caption>Monthly totals in {currency}</caption>
          <thead>
            <tr>
              <th scope="col">Month</th>
              <th scope="col">Income</th>
              <th scope="col">Expenses</th>
            </tr>
          </thead>
          <tbody>
            {series.map((p) => (
              <tr key={p.month}>
                <th scope="row">{p.month}</th>
                <td>{formatCurrency(p.income, currency)}</td>
                <td>{formatCurrency(p.expense, currency)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </details>
    </section>
  );
}

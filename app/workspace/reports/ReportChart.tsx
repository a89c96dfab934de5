import { useState, type KeyboardEvent, type PointerEvent } from "react";
import { formatCurrency } from "../../money/amounts";
import { PLOT, groupedBars, labelEvery, lineSeries, slotAt, type Axis } from "./report-geometry";

const chartAmount = (cents: number, currency: string) =>
  formatCurrency(cents, currency, { maxFractionDigits: 0 });

/**
 * The frame every report chart shares: one focusable picture whose label is the summary
 * sentence; the SVG inside is hidden from screen readers, which read the table instead.
 * Hovering or moving with the arrow keys shows the slot's figures in a tooltip.
 */
function ChartFrame({
  summary,
  slots,
  tooltip,
  children,
}: {
  summary: string;
  slots: number;
  tooltip: (slot: number) => string;
  children: (active: number | null) => React.ReactNode;
}) {
  const [active, setActive] = useState<number | null>(null);
  const onPointer = (e: PointerEvent<SVGSVGElement>) => {
    const box = e.currentTarget.getBoundingClientRect();
    if (box.width === 0) return;
    setActive(slotAt(((e.clientX - box.left) / box.width) * PLOT.width, slots));
  };
  const onKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (slots === 0) return;
    const moves: Record<string, number> = { ArrowRight: 1, ArrowLeft: -1 };
    if (e.key === "Home" || e.key === "End") {
      e.preventDefault();
      setActive(e.key === "Home" ? 0 : slots - 1);
    } else if (moves[e.key] !== undefined) {
      e.preventDefault();
      setActive((a) => Math.min(Math.max((a ?? -1) + moves[e.key]!, 0), slots - 1));
    }
  };
  return (
    <div
      className="rp-chart"
      role="img"
      aria-label={summary}
      tabIndex={0}
      onKeyDown={onKey}
      onFocus={() => setActive((a) => a ?? (slots > 0 ? slots - 1 : null))}
      onBlur={() => setActive(null)}
    >
      <svg
        viewBox={`0 0 ${PLOT.width} ${PLOT.height}`}
        aria-hidden="true"
        onPointerMove={onPointer}
        onPointerLeave={() => setActive(null)}
      >
        {children(active)}
      </svg>
      {active !== null ? (
        <div className="rp-tip" aria-hidden="true">
          {tooltip(active)}
        </div>
      ) : null}
    </div>
  );
}

function ValueAxis({ axis, currency }: { axis: Axis; currency: string }) {
  return (
    <g className="rp-axis">
      {axis.ticks.map((t) => (
        <g key={t.value}>
          <line
            className={t.value === 0 ? "rp-zero" : "rp-grid"}
            x1={PLOT.left}
            x2={PLOT.width - PLOT.right}
            y1={t.y}
            y2={t.y}
          />
          <text x={PLOT.left - 6} y={t.y + 4} textAnchor="end">
            {chartAmount(t.value, currency)}
          </text>
        </g>
      ))}
    </g>
  );
}

function SlotLabels({ labels, slotWidth }: { labels: readonly string[]; slotWidth: number }) {
  const every = labelEvery(labels.length, Math.max(2, Math.floor((PLOT.width - PLOT.left) / 56)));
  return (
    <g className="rp-axis">
      {labels.map((label, i) =>
        i % every === 0 ? (
          <text key={i} x={PLOT.left + (i + 0.5) * slotWidth} y={PLOT.height - 8} textAnchor="middle">
            {label}
          </text>
        ) : null,
      )}
    </g>
  );
}

function Highlight({ active, slotWidth }: { active: number | null; slotWidth: number }) {
  if (active === null) return null;
  return (
    <rect
      className="rp-highlight"
      x={PLOT.left + active * slotWidth}
      y={PLOT.top}
      width={slotWidth}
      height={PLOT.height - PLOT.top - PLOT.bottom}
    />
  );
}

export function CashFlowChart({
  points,
  labels,
  currency,
  summary,
}: {
  points: readonly { income: number; expense: number; net: number }[];
  labels: readonly string[];
  currency: string;
  summary: string;
}) {
  const chart = groupedBars(points);
  const tip = (i: number) => {
    const p = points[i]!;
    const f = (c: number) => formatCurrency(c, currency);
    return `${labels[i]}: income ${f(p.income)}, spending ${f(p.expense)}, net ${f(p.net)}`;
  };
  return (
    <ChartFrame summary={summary} slots={points.length} tooltip={tip}>
      {(active) => (
        <>
          <Highlight active={active} slotWidth={chart.slotWidth} />
          <ValueAxis axis={chart.axis} currency={currency} />
          {chart.groups.map((g, i) => (
            <g key={i}>
              <rect className="rp-bar-income" {...g.income} rx={2} />
              <rect className="rp-bar-expense" {...g.expense} rx={2} />
            </g>
          ))}
          <polyline className="rp-net" points={chart.netLine} />
          <SlotLabels labels={labels} slotWidth={chart.slotWidth} />
        </>
      )}
    </ChartFrame>
  );
}

export function LinesChart({
  series,
  labels,
  currency,
  summary,
}: {
  series: readonly { name: string; values: readonly number[]; currency?: string }[];
  labels: readonly string[];
  currency: string;
  summary: string;
}) {
  const chart = lineSeries(series.map((s) => s.values));
  const tip = (i: number) =>
    `${labels[i]}: ` +
    series.map((s) => `${s.name} ${formatCurrency(s.values[i] ?? 0, s.currency ?? currency)}`).join(", ");
  return (
    <ChartFrame summary={summary} slots={labels.length} tooltip={tip}>
      {(active) => (
        <>
          <Highlight active={active} slotWidth={chart.slotWidth} />
          <ValueAxis axis={chart.axis} currency={currency} />
          {chart.lines.map((line, n) => (
            <g key={n} className={`rp-line rp-series-${n % 6}`}>
              <polyline points={line.points} />
              {line.dots.map((d, i) => (
                <circle key={i} cx={d.x} cy={d.y} r={i === active ? 4 : 2.5} />
              ))}
            </g>
          ))}
          <SlotLabels labels={labels} slotWidth={chart.slotWidth} />
        </>
      )}
    </ChartFrame>
  );
}

/** Horizontal bars, one per category, widths relative to the largest. */
export function CategoryBars({
  items,
  currency,
  summary,
  onPick,
}: {
  items: readonly { key: string; label: string; total: number; share: string }[];
  currency: string;
  summary: string;
  /** A press on a bar; bars without one are not pressable. */
  onPick?: (label: string) => void;
}) {
  const largest = Math.max(1, ...items.map((i) => i.total));
  const [active, setActive] = useState<number | null>(null);
  return (
    <div
      className="rp-chart rp-hbars"
      role="img"
      aria-label={summary}
      tabIndex={0}
      onFocus={() => setActive((a) => a ?? (items.length > 0 ? 0 : null))}
      onBlur={() => setActive(null)}
      onKeyDown={(e) => {
        const by = e.key === "ArrowDown" ? 1 : e.key === "ArrowUp" ? -1 : 0;
        if (by === 0 || items.length === 0) return;
        e.preventDefault();
        setActive((a) => Math.min(Math.max((a ?? -1) + by, 0), items.length - 1));
      }}
    >
      <div aria-hidden="true">
        {items.map((item, i) => (
          <div
            key={item.key}
            className={`rp-hbar${i === active ? " rp-hbar-active" : ""}${onPick ? " rp-hbar-pick" : ""}`}
            onPointerEnter={() => setActive(i)}
            onPointerLeave={() => setActive(null)}
            onClick={onPick ? () => onPick(item.label) : undefined}
            title={`${item.label}: ${formatCurrency(item.total, currency)} (${item.share})`}
          >
            <span className="rp-hbar-label">{item.label}</span>
            <span className="rp-hbar-track">
              <span className="rp-hbar-fill" style={{ width: `${(item.total / largest) * 100}%` }} />
            </span>
            <span className="rp-hbar-value">{formatCurrency(item.total, currency)}</span>
          </div>
        ))}
      </div>
      {active !== null && items[active] ? (
        <div className="rp-tip" aria-hidden="true">
          {`${items[active].label}: ${formatCurrency(items[active].total, currency)} (${items[active].share})`}
        </div>
      ) : null}
    </div>
  );
}

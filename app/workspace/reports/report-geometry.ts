// The reports' charts as plain numbers: axes with rounded ticks, grouped bars with a
// net line, and lines over months. The SVG components only draw what these return.

export const PLOT = { width: 640, height: 240, left: 64, right: 12, top: 12, bottom: 28 } as const;

const innerWidth = PLOT.width - PLOT.left - PLOT.right;
const innerHeight = PLOT.height - PLOT.top - PLOT.bottom;

export interface Axis {
  readonly min: number;
  readonly max: number;
  /** Tick values in cents, lowest first, each with its height on the plot. */
  readonly ticks: readonly { readonly value: number; readonly y: number }[];
}

/** A round step (1, 2 or 5 times a power of ten, in whole currency units) for about `count` ticks. */
function niceStep(span: number, count: number): number {
  const raw = Math.max(span / count, 100);
  const power = 10 ** Math.floor(Math.log10(raw));
  const fraction = raw / power;
  const factor = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
  return factor * power;
}

/** A value axis that includes zero and every value, with four or five round ticks. */
export function valueAxis(values: readonly number[], count = 4): Axis {
  let lo = 0;
  let hi = 0;
  for (const v of values) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  if (lo === hi) hi = lo + 100;
  const step = niceStep(hi - lo, count);
  const min = Math.floor(lo / step) * step;
  const max = Math.ceil(hi / step) * step;
  const ticks: { value: number; y: number }[] = [];
  for (let v = min; v <= max; v += step) ticks.push({ value: v, y: yOf(v, min, max) });
  return { min, max, ticks };
}

function yOf(value: number, min: number, max: number): number {
  return PLOT.top + ((max - value) / (max - min)) * innerHeight;
}

export function axisY(axis: Axis, value: number): number {
  return yOf(value, axis.min, axis.max);
}

/** The centre of slot i of n across the plot. */
export function slotX(i: number, n: number): number {
  return PLOT.left + ((i + 0.5) * innerWidth) / Math.max(n, 1);
}

export interface PlotBar {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

export interface GroupedBars {
  readonly axis: Axis;
  readonly groups: readonly { readonly income: PlotBar; readonly expense: PlotBar; readonly netY: number }[];
  /** The net line's points, "x,y" pairs joined by spaces. */
  readonly netLine: string;
  readonly slotWidth: number;
}

function barBetween(x: number, width: number, axis: Axis, value: number): PlotBar {
  const zero = axisY(axis, 0);
  const top = axisY(axis, value);
  return { x, y: Math.min(zero, top), width, height: Math.abs(zero - top) };
}

/** Income and spending bars side by side per slot, and the net as a line over them. */
export function groupedBars(
  points: readonly { income: number; expense: number; net: number }[],
): GroupedBars {
  const axis = valueAxis(points.flatMap((p) => [p.income, p.expense, p.net]));
  const slot = innerWidth / Math.max(points.length, 1);
  const width = Math.max(2, Math.min(28, slot * 0.36));
  const groups = points.map((p, i) => {
    const centre = slotX(i, points.length);
    return {
      income: barBetween(centre - width - 1, width, axis, p.income),
      expense: barBetween(centre + 1, width, axis, p.expense),
      netY: axisY(axis, p.net),
    };
  });
  const netLine = groups.map((g, i) => `${round(slotX(i, points.length))},${round(g.netY)}`).join(" ");
  return { axis, groups, netLine, slotWidth: slot };
}

export interface LineSeries {
  readonly axis: Axis;
  readonly lines: readonly { readonly points: string; readonly dots: readonly { x: number; y: number }[] }[];
  readonly slotWidth: number;
}

/** One polyline per series over the same slots, on one shared axis. */
export function lineSeries(series: readonly (readonly number[])[]): LineSeries {
  const axis = valueAxis(series.flat());
  const n = Math.max(0, ...series.map((s) => s.length));
  const lines = series.map((values) => {
    const dots = values.map((v, i) => ({ x: round(slotX(i, n)), y: round(axisY(axis, v)) }));
    return { points: dots.map((d) => `${d.x},${d.y}`).join(" "), dots };
  });
  return { axis, lines, slotWidth: innerWidth / Math.max(n, 1) };
}

/** Which slot a horizontal position in plot units falls in, clamped to the slots. */
export function slotAt(x: number, n: number): number {
  const i = Math.floor(((x - PLOT.left) * n) / innerWidth);
  return Math.min(Math.max(i, 0), Math.max(n - 1, 0));
}

/** Every k-th slot label, so labels never crowd a narrow chart (k ≥ 1). */
export function labelEvery(n: number, room = 12): number {
  return Math.max(1, Math.ceil(n / room));
}

function round(v: number): number {
  return Math.round(v * 10) / 10;
}

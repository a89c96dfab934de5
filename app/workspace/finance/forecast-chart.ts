// The forecast chart's geometry: a 600 × 160 box, a base line at 80, one point per event.
import { addDays, daysBetween } from "../../dates/days";

export const CHART_WIDTH = 600;
export const CHART_HEIGHT = 160;
export const CHART_BASE = 80;
const CHART_SCALE = 65;

export interface ChartPoint {
  x: number;
  y: number;
}

/** One point per event: x by days from today over the horizon, y by balance over the largest absolute balance. */
export function chartPoints(
  events: readonly { date: string; balance: number }[],
  today: string,
  horizon: string,
): ChartPoint[] {
  const span = Math.max(1, daysBetween(today, horizon));
  const m = Math.max(1, ...events.map((e) => Math.abs(e.balance)));
  return events.map((e) => ({
    x: (Math.max(0, daysBetween(today, e.date)) / span) * CHART_WIDTH,
    y: CHART_BASE - (e.balance / m) * CHART_SCALE,
  }));
}

export interface AxisTick {
  /** Position in chart units: y for the amount axis, x for the date axis. */
  at: number;
  /** Cents on the amount axis, a day on the date axis. */
  value: number;
  day: string;
}

/**
 * The amount axis: the top of the scale, zero, and the bottom when a balance is below
 * zero (else half the top), placed by the same scale as the points.
 */
export function amountTicks(events: readonly { balance: number }[]): AxisTick[] {
  const m = Math.max(0, ...events.map((e) => Math.abs(e.balance)));
  if (m === 0) return [{ at: CHART_BASE, value: 0, day: "" }];
  const low = events.some((e) => e.balance < 0) ? -m : Math.round(m / 2);
  return [m, low, 0]
    .sort((a, b) => b - a)
    .map((value) => ({ at: CHART_BASE - (value / m) * CHART_SCALE, value, day: "" }));
}

/** The date axis: today, the middle day and the horizon. */
export function dateTicks(today: string, horizon: string): AxisTick[] {
  const span = Math.max(0, daysBetween(today, horizon));
  const days =
    span === 0
      ? [today]
      : span === 1
        ? [today, horizon]
        : [today, addDays(today, Math.floor(span / 2)), horizon];
  return days.map((day) => ({
    at: span === 0 ? 0 : (daysBetween(today, day) / span) * CHART_WIDTH,
    value: 0,
    day,
  }));
}

/** The last event's point, when it lies before the horizon's edge. */
export function lastPoint(
  events: readonly { date: string; balance: number }[],
  today: string,
  horizon: string,
): ChartPoint | null {
  const points = chartPoints(events, today, horizon);
  const last = points[points.length - 1];
  return last && last.x < CHART_WIDTH ? last : null;
}

/** The polyline's points attribute. */
export function polylinePoints(points: readonly ChartPoint[]): string {
  return points.map((p) => `${round(p.x)},${round(p.y)}`).join(" ");
}

function round(n: number): number {
  return Math.round(n * 100) / 100;
}

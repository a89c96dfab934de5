// The forecast chart's geometry: a 600 × 160 box, a base line at 80, one point per event.
import { daysBetween } from "../../dates/days";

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

/** The polyline's points attribute. */
export function polylinePoints(points: readonly ChartPoint[]): string {
  return points.map((p) => `${round(p.x)},${round(p.y)}`).join(" ");
}

function round(n: number): number {
  return Math.round(n * 100) / 100;
}

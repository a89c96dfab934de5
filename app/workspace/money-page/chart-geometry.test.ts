import { describe, expect, it } from "vitest";
import { categoryChart, longMonthName, moneyChartGeometry, shortMonthName } from "./chart-geometry";

const point = (month: string, income: number, expense: number) => ({
  month,
  income,
  expense,
  net: income - expense,
});

describe("Money in & out geometry", () => {
  it("places each month's pair 85 apart and scales heights to the largest value over 135 units", () => {
    const series = [
      point("2026-05", 0, 0),
      point("2026-06", 100_00, 50_00),
      point("2026-07", 0, 0),
      point("2026-08", 0, 0),
      point("2026-09", 0, 0),
      point("2026-10", 270_00, 135_00),
    ];
    const g = moneyChartGeometry(series);
    expect(g.empty).toBe(false);
    expect(g.largest).toBe(270_00);
    expect(g.months.map((m) => [m.income.x, m.expense.x])).toEqual([
      [30, 56],
      [115, 141],
      [200, 226],
      [285, 311],
      [370, 396],
      [455, 481],
    ]);
    const last = g.months[5]!;
    expect(last.income).toMatchObject({ height: 135, y: 25, width: 22 });
    expect(last.expense).toMatchObject({ height: 67.5, y: 92.5 });
    expect(g.months[1]!.income.height).toBeCloseTo(50);
    expect(g.months[0]!.income).toMatchObject({ height: 0, y: 160 });
  });

  it("an all-zero series is empty with a scale of 0 and flat bars", () => {
    const g = moneyChartGeometry(["01", "02", "03", "04", "05", "06"].map((m) => point(`2026-${m}`, 0, 0)));
    expect(g.empty).toBe(true);
    expect(g.largest).toBe(0);
    expect(g.months.every((m) => m.income.height === 0 && m.expense.height === 0)).toBe(true);
  });

  it("a single cent is the full height (the scale is at least one cent)", () => {
    const g = moneyChartGeometry([point("2026-10", 0, 1)]);
    expect(g.months[0]!.expense.height).toBe(135);
  });
});

describe("Spending by category", () => {
  const totals = (values: number[]) => values.map((total, i) => ({ key: `c${i}`, label: `C${i}`, total }));

  it("seven categories: six bars, widths and shares against the sum of all seven, fading opacity", () => {
    const chart = categoryChart(totals([400, 200, 100, 100, 100, 50, 50]));
    expect(chart.truncated).toBe(true);
    expect(chart.bars).toHaveLength(6);
    expect(chart.bars.map((b) => b.widthPercent)).toEqual([40, 20, 10, 10, 10, 5]);
    expect(chart.bars.map((b) => b.share)).toEqual([40, 20, 10, 10, 10, 5]);
    expect(chart.bars.map((b) => b.opacity)).toEqual([1, 0.9, 0.8, 0.7, 0.6, 0.5]);
  });

  it("shares are rounded whole percentages", () => {
    expect(categoryChart(totals([2, 1])).bars.map((b) => b.share)).toEqual([67, 33]);
  });

  it("no spending: no bars", () => {
    expect(categoryChart([])).toEqual({ bars: [], truncated: false, sum: 0 });
  });
});

it.each([
  ["2026-10", "October 2026", "Oct"],
  ["2026-01", "January 2026", "Jan"],
])("month names of %s", (month, long, short) => {
  expect(longMonthName(month, "en-GB")).toBe(long);
  expect(shortMonthName(month, "en-GB")).toBe(short);
});

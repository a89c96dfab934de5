import { describe, expect, it } from "vitest";
import { PLOT, axisY, groupedBars, labelEvery, lineSeries, slotAt, valueAxis } from "./report-geometry";

describe("report chart geometry", () => {
  it.each([
    [[0, 123_456], 0, 150_000],
    [[-20_000, 90_000], -50_000, 100_000],
    [[0], 0, 100],
    [[-5_000, -1_000], -6_000, 0],
  ])("an axis over %j runs from %d to %d through zero", (values, min, max) => {
    const axis = valueAxis(values);
    expect([axis.min, axis.max]).toEqual([min, max]);
    expect(axis.ticks.some((t) => t.value === 0)).toBe(true);
    expect(axis.ticks[0]!.y).toBeCloseTo(PLOT.height - PLOT.bottom);
    expect(axis.ticks.at(-1)!.y).toBeCloseTo(PLOT.top);
  });

  it("stands income and spending bars on the zero line and hangs a negative net below it", () => {
    const chart = groupedBars([
      { income: 100_000, expense: 40_000, net: 60_000 },
      { income: 0, expense: 50_000, net: -50_000 },
    ]);
    const zero = axisY(chart.axis, 0);
    const [first, second] = chart.groups;
    expect(first!.income.y + first!.income.height).toBeCloseTo(zero);
    expect(first!.income.height).toBeGreaterThan(first!.expense.height);
    expect(second!.income.height).toBe(0);
    expect(second!.netY).toBeGreaterThan(zero);
    expect(chart.netLine.split(" ")).toHaveLength(2);
  });

  it("draws one line per series over shared slots and finds the slot under a pointer", () => {
    const chart = lineSeries([
      [1, 2, 3],
      [3, 2, 1],
    ]);
    expect(chart.lines).toHaveLength(2);
    expect(chart.lines[0]!.dots[0]!.x).toBe(chart.lines[1]!.dots[0]!.x);
    expect(slotAt(PLOT.left, 3)).toBe(0);
    expect(slotAt(PLOT.width, 3)).toBe(2);
    expect(slotAt(0, 3)).toBe(0);
  });

  it.each([
    [6, 1],
    [12, 1],
    [24, 2],
    [53, 5],
  ])("labels every k-th of %d slots with k = %d", (n, k) => {
    expect(labelEvery(n)).toBe(k);
  });
});

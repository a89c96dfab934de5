import { describe, expect, it } from "vitest";
import {
  ALREADY_VISIBLE,
  NO_LONGER_AVAILABLE,
  PANES_FULL,
  SINGLE_PANE,
  VISIBLE_IN_ANOTHER_PANE,
  afterRouteChange,
  blankPaneId,
  chooseInPane,
  closePane,
  isBlankPaneId,
  openInPane,
  openNewPane,
  paneRecord,
  threePanes,
  toggleSplit,
  type PaneChange,
  type PaneLayout,
} from "./pane-rules";

const BLANK = blankPaneId("0F8E5A3C-1111-4222-8333-944445555666");
const layout = (
  second: string | null,
  third: string | null,
  extra: Partial<PaneLayout> = {},
): PaneLayout => ({
  ...SINGLE_PANE,
  second,
  third,
  ...extra,
});
const archived = new Set(["gone"]);
const context = (pane1Record: string | null) => ({
  pane1Record,
  available: (id: string) => !archived.has(id),
});
const refusal = (change: PaneChange) => (change.ok ? null : change.refusal);

describe("blank pane ids", () => {
  it("are the prefix and a lower-case uuid, naming no record", () => {
    expect(BLANK).toBe("note:empty-0f8e5a3c-1111-4222-8333-944445555666");
    expect(isBlankPaneId(BLANK)).toBe(true);
    expect(isBlankPaneId("t1")).toBe(false);
    expect(paneRecord(layout(BLANK, null), 2, null)).toBeNull();
  });
});

describe("opening panes", () => {
  it.each([
    ["one pane → blank pane 2, active", layout(null, null), { second: BLANK, third: null, active: 2 }],
    ["two panes → blank pane 3, active", layout("a", null), { second: "a", third: BLANK, active: 3 }],
  ])("%s", (_, start, expected) => {
    const change = openNewPane(start, BLANK);
    expect(change.ok && change.layout).toMatchObject(expected);
  });

  it("refuses a fourth pane", () => {
    expect(refusal(openNewPane(layout("a", "b"), BLANK))).toBe(PANES_FULL);
  });

  it("toggling split view opens a pane, or closes both secondary panes and activates pane 1", () => {
    const opened = toggleSplit(SINGLE_PANE, BLANK);
    expect(opened.ok && opened.layout.second).toBe(BLANK);
    const closed = toggleSplit(layout("a", "b", { active: 3 }), BLANK);
    expect(closed.ok && closed.layout).toMatchObject({ second: null, third: null, active: 1 });
  });

  it("three panes fills panes 2 and 3 with fresh blank panes", () => {
    let n = 0;
    const next = threePanes(layout("a", null), () => blankPaneId(`id-${++n}`));
    expect([next.second, next.third]).toEqual(["a", "note:empty-id-1"]);
  });
});

describe("opening a transaction in a pane", () => {
  it.each([
    ["already in pane 1", layout(null, null), "t1", "t1", ALREADY_VISIBLE],
    ["already in pane 3", layout("a", "t1"), null, "t1", ALREADY_VISIBLE],
    ["all panes open", layout("a", "b"), null, "t1", PANES_FULL],
    ["archived", layout(null, null), null, "gone", NO_LONGER_AVAILABLE],
  ])("refuses when %s", (_, start, pane1, id, expected) => {
    expect(refusal(openInPane(start, id, context(pane1)))).toBe(expected);
  });

  it("fills pane 2, then pane 3", () => {
    const first = openInPane(SINGLE_PANE, "t1", context(null));
    expect(first.ok && first.layout).toMatchObject({ second: "t1", active: 2 });
    const second = openInPane(layout("t1", null), "t2", context(null));
    expect(second.ok && second.layout).toMatchObject({ second: "t1", third: "t2", active: 3 });
  });

  it("a blank pane 1 does not count as showing its route's record", () => {
    const change = openInPane(layout(null, null, { firstBlank: BLANK }), "t1", context("t1"));
    expect(change.ok).toBe(true);
  });
});

describe("choosing a record inside a pane", () => {
  it.each([
    ["the record of pane 1", 2 as const, layout(BLANK, null), "t1", "t1", VISIBLE_IN_ANOTHER_PANE],
    ["the record of pane 3", 2 as const, layout(BLANK, "t2"), null, "t2", VISIBLE_IN_ANOTHER_PANE],
    ["the record of pane 2", 3 as const, layout("t2", BLANK), null, "t2", VISIBLE_IN_ANOTHER_PANE],
    ["an archived record", 2 as const, layout(BLANK, null), null, "gone", NO_LONGER_AVAILABLE],
  ])("refuses %s", (_, pane, start, pane1, id, expected) => {
    expect(refusal(chooseInPane(start, pane, id, context(pane1)))).toBe(expected);
  });

  it("shows the record in a blank secondary pane", () => {
    const change = chooseInPane(layout("a", BLANK), 3, "t9", context(null));
    expect(change.ok && change.layout.third).toBe("t9");
  });

  it("in pane 1 clears the blank state and closes the twin in pane 3", () => {
    const change = chooseInPane(layout("a", "t1", { firstBlank: BLANK }), 1, "t1", context(null));
    expect(change.ok && change.layout).toMatchObject({
      firstBlank: null,
      second: "a",
      third: null,
      active: 1,
    });
  });
});

describe("closing panes and the twin rule", () => {
  it.each([
    ["closing pane 2 moves pane 3 to position 2", closePane(layout("a", "b", { active: 3 }), 2), ["b", null]],
    ["closing pane 3 drops it", closePane(layout("a", "b", { active: 3 }), 3), ["a", null]],
    [
      "pane 1 routing to pane 3's record closes pane 3",
      afterRouteChange(layout("a", "t1"), "t1"),
      ["a", null],
    ],
    [
      "pane 1 routing to pane 2's record moves pane 3 up",
      afterRouteChange(layout("t1", "b"), "t1"),
      ["b", null],
    ],
    [
      "a route change clears pane 1's blank state",
      afterRouteChange(layout("a", null, { firstBlank: BLANK }), null),
      ["a", null],
    ],
  ])("%s; pane 1 becomes active", (_, next, [second, third]) => {
    expect([next.second, next.third]).toEqual([second, third]);
    expect(next.firstBlank).toBeNull();
  });
});

import { describe, expect, it } from "vitest";
import { EMPTY_SELECTION, selectionReducer, type Selection, type SelectionAction } from "./selection-state";

const order = ["a", "b", "c", "d", "e"];
const run = (actions: SelectionAction[], start: Selection = EMPTY_SELECTION) =>
  actions.reduce(selectionReducer, start);
const picked = (s: Selection) => [...s.ids].sort().join("");

describe("selectionReducer", () => {
  it.each<[string, SelectionAction[], string, string | null]>([
    ["toggle adds a row and anchors there", [{ type: "toggle", id: "b" }], "b", "b"],
    [
      "toggle twice removes it",
      [
        { type: "toggle", id: "b" },
        { type: "toggle", id: "b" },
      ],
      "",
      "b",
    ],
    [
      "extend down from the anchor",
      [
        { type: "toggle", id: "b" },
        { type: "extend", id: "d", order },
      ],
      "bcd",
      "b",
    ],
    [
      "extend up from the anchor",
      [
        { type: "toggle", id: "d" },
        { type: "extend", id: "b", order },
      ],
      "bcd",
      "d",
    ],
    [
      "extend keeps rows picked elsewhere",
      [
        { type: "toggle", id: "a" },
        { type: "toggle", id: "d" },
        { type: "extend", id: "e", order },
      ],
      "ade",
      "d",
    ],
    [
      "a second extend from the same anchor adds its own range",
      [
        { type: "toggle", id: "c" },
        { type: "extend", id: "e", order },
        { type: "extend", id: "a", order },
      ],
      "abcde",
      "c",
    ],
    ["extend without an anchor picks the row and anchors it", [{ type: "extend", id: "c", order }], "c", "c"],
    [
      "extend from an anchor no longer listed picks the row alone",
      [
        { type: "toggle", id: "z" },
        { type: "extend", id: "c", order },
      ],
      "cz",
      "c",
    ],
    ["extend to a row not listed does nothing", [{ type: "extend", id: "z", order }], "", null],
    [
      "all picks every listed row",
      [
        { type: "toggle", id: "c" },
        { type: "all", order },
      ],
      "abcde",
      "c",
    ],
    ["clear empties it", [{ type: "all", order }, { type: "clear" }], "", null],
    [
      "keep drops rows no longer listed, and the anchor with them",
      [
        { type: "toggle", id: "a" },
        { type: "toggle", id: "c" },
        { type: "keep", order: ["a", "b"] },
      ],
      "a",
      null,
    ],
  ])("%s", (_, actions, ids, anchor) => {
    const state = run(actions);
    expect(picked(state)).toBe(ids);
    expect(state.anchor).toBe(anchor);
  });

  it.each<[string, SelectionAction]>([
    ["all when all are picked", { type: "all", order }],
    ["keep when every picked row is still listed", { type: "keep", order }],
  ])("returns the same state for %s (no re-render)", (_, action) => {
    const all = run([
      { type: "toggle", id: "a" },
      { type: "all", order },
    ]);
    expect(selectionReducer(all, action)).toBe(all);
  });

  it("keeps 20,000 picked rows across a list re-sorted under them", () => {
    const many = Array.from({ length: 20_000 }, (_, i) => `n${i}`);
    const state = run([
      { type: "all", order: many },
      { type: "keep", order: [...many].reverse() },
    ]);
    expect(state.ids.size).toBe(20_000);
  });
});

import { describe, expect, it } from "vitest";
import {
  DEFAULT_RAIL_ORDER,
  acceptRailOrder,
  moveRailTool,
  movedAnnouncement,
  stepRailTool,
  switchRailArea,
} from "./rail-order";

describe("stored rail order", () => {
  it.each([
    [
      "a full arrangement is kept",
      { top: ["search", "files"], bottom: ["new-tab", "recent", "bookmarks", "theme", "settings", "lock"] },
      { top: ["search", "files"], bottom: ["new-tab", "recent", "bookmarks", "theme", "settings", "lock"] },
    ],
    [
      "without new-tab, it goes before search in search's list",
      { top: ["recent", "files"], bottom: ["bookmarks", "search", "theme", "settings", "lock"] },
      { top: ["recent", "files"], bottom: ["bookmarks", "new-tab", "search", "theme", "settings", "lock"] },
    ],
    [
      "an unknown id falls back",
      {
        top: ["new-tab", "search", "recent", "bookmarks", "files", "calendar"],
        bottom: ["theme", "settings", "lock"],
      },
      DEFAULT_RAIL_ORDER,
    ],
    [
      "a duplicate falls back",
      { top: ["search", "search", "recent", "bookmarks", "files"], bottom: ["theme", "settings", "lock"] },
      DEFAULT_RAIL_ORDER,
    ],
    [
      "a missing tool falls back",
      { top: ["new-tab", "search"], bottom: ["theme", "settings", "lock"] },
      DEFAULT_RAIL_ORDER,
    ],
    ["a list that is not an array falls back", { top: "search", bottom: [] }, DEFAULT_RAIL_ORDER],
    ["nothing stored gives the default", undefined, DEFAULT_RAIL_ORDER],
  ])("%s", (_, stored, expected) => {
    expect(acceptRailOrder(stored)).toEqual(expected);
  });
});

describe("moving rail tools", () => {
  it.each([
    [
      "before another tool in the other area",
      moveRailTool(DEFAULT_RAIL_ORDER, "files", "bottom", "theme"),
      ["new-tab", "search", "recent", "bookmarks"],
      ["files", "theme", "settings", "lock"],
    ],
    [
      "to the end of an area",
      moveRailTool(DEFAULT_RAIL_ORDER, "theme", "top", null),
      ["new-tab", "search", "recent", "bookmarks", "files", "theme"],
      ["settings", "lock"],
    ],
    [
      "before itself changes nothing",
      moveRailTool(DEFAULT_RAIL_ORDER, "files", "top", "files"),
      DEFAULT_RAIL_ORDER.top,
      DEFAULT_RAIL_ORDER.bottom,
    ],
    [
      "the lock never moves",
      moveRailTool(DEFAULT_RAIL_ORDER, "lock", "top", null),
      DEFAULT_RAIL_ORDER.top,
      DEFAULT_RAIL_ORDER.bottom,
    ],
    [
      "up one place",
      stepRailTool(DEFAULT_RAIL_ORDER, "recent", -1),
      ["new-tab", "recent", "search", "bookmarks", "files"],
      DEFAULT_RAIL_ORDER.bottom,
    ],
    [
      "down one place, staying before the lock",
      stepRailTool(DEFAULT_RAIL_ORDER, "theme", 1),
      DEFAULT_RAIL_ORDER.top,
      ["settings", "theme", "lock"],
    ],
    [
      "to the other area, before the fixed lock",
      switchRailArea(DEFAULT_RAIL_ORDER, "search"),
      ["new-tab", "recent", "bookmarks", "files"],
      ["theme", "settings", "search", "lock"],
    ],
  ])("%s", (_, order, top, bottom) => {
    expect(order).toEqual({ top, bottom });
  });

  it.each([
    ["first", "new-tab", -1],
    ["last before the lock", "settings", 1],
  ] as const)("refuses a step past the %s tool", (_, tool, direction) => {
    expect(stepRailTool(DEFAULT_RAIL_ORDER, tool, direction)).toBeNull();
  });

  it("announces the move", () => {
    expect(movedAnnouncement("Search ledger and commands", "bottom")).toBe(
      "Search ledger and commands moved to the bottom area",
    );
  });
});

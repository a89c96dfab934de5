import { describe, expect, it } from "vitest";
import {
  dragStarted,
  dropLineY,
  dropPlaceAt,
  droppedOrder,
  type Box,
  type DropPlace,
  type PlacedArea,
  type PlacedTool,
} from "./rail-drag";
import { DEFAULT_RAIL_ORDER, type RailArea, type RailToolId } from "./rail-order";

const box = (top: number, bottom: number): Box => ({ left: 0, right: 48, top, bottom });

// The rail as drawn with the default order: two tools on top, three below with the lock last.
const AREAS: PlacedArea[] = [
  { area: "top", box: box(100, 160) },
  { area: "bottom", box: box(600, 690) },
];
const TOOLS: Record<RailArea, PlacedTool[]> = {
  top: [
    { id: "new-tab", box: box(100, 130) },
    { id: "search", box: box(130, 160) },
  ],
  bottom: [
    { id: "theme", box: box(600, 630) },
    { id: "settings", box: box(630, 660) },
    { id: "lock", box: box(660, 690) },
  ],
};
const toolsOf = (area: RailArea) => TOOLS[area];

describe("a press becomes a drag", () => {
  it.each([
    [{ x: 5, y: 5 }, false],
    [{ x: 8, y: 0 }, true],
    [{ x: 0, y: -8 }, true],
    [{ x: 6, y: 6 }, true],
  ])("moved to %o: %s", (now, started) => {
    expect(dragStarted({ x: 0, y: 0 }, now)).toBe(started);
  });
});

describe("where a pointer drops", () => {
  it.each<[string, RailToolId, { x: number; y: number }, DropPlace | null]>([
    ["above the first tool's middle", "search", { x: 24, y: 105 }, { area: "top", before: "new-tab" }],
    ["within 12 px above the area", "search", { x: 24, y: 88 }, { area: "top", before: "new-tab" }],
    ["more than 12 px above it", "search", { x: 24, y: 87 }, null],
    ["within 12 px to the right", "search", { x: 60, y: 110 }, { area: "top", before: "new-tab" }],
    ["more than 12 px to the right", "search", { x: 61, y: 110 }, null],
    [
      "below every other tool of an area without the lock",
      "new-tab",
      { x: 24, y: 150 },
      { area: "top", before: null },
    ],
    ["its own middle does not count", "search", { x: 24, y: 140 }, { area: "top", before: null }],
    [
      "between two tools of the other area",
      "search",
      { x: 24, y: 640 },
      { area: "bottom", before: "settings" },
    ],
    ["below the lock: still before it", "search", { x: 24, y: 689 }, { area: "bottom", before: "lock" }],
    ["in the gap between the areas", "search", { x: 24, y: 400 }, null],
  ])("%s", (_, dragged, pointer, place) => {
    expect(dropPlaceAt(AREAS, toolsOf, dragged, pointer)).toEqual(place);
  });
});

describe("the drop line", () => {
  it.each<[string, RailToolId, DropPlace, number]>([
    ["above the tool it goes before", "search", { area: "bottom", before: "settings" }, 630],
    ["above the lock", "search", { area: "bottom", before: "lock" }, 660],
    ["below the last other tool at the end", "new-tab", { area: "top", before: null }, 160],
  ])("%s", (_, dragged, place, y) => {
    expect(dropLineY(toolsOf(place.area), dragged, place, box(100, 160))).toBe(y);
  });

  it("sits at the top of an area with no other tool", () => {
    expect(dropLineY([], "search", { area: "top", before: null }, box(100, 100))).toBe(100);
  });
});

describe("the order a drop makes", () => {
  it.each<[string, RailToolId, DropPlace, { top: RailToolId[]; bottom: RailToolId[] } | null]>([
    [
      "first in its area",
      "search",
      { area: "top", before: "new-tab" },
      { top: ["search", "new-tab", "recent", "bookmarks", "files"], bottom: ["theme", "settings", "lock"] },
    ],
    [
      "into the other area, before the lock",
      "search",
      { area: "bottom", before: "lock" },
      { top: ["new-tab", "recent", "bookmarks", "files"], bottom: ["theme", "settings", "search", "lock"] },
    ],
    [
      "to the end of the top area",
      "theme",
      { area: "top", before: null },
      { top: ["new-tab", "search", "recent", "bookmarks", "files", "theme"], bottom: ["settings", "lock"] },
    ],
    ["back where it was: no change", "search", { area: "top", before: "recent" }, null],
    ["the lock never moves", "lock", { area: "top", before: "new-tab" }, null],
  ])("%s", (_, tool, place, expected) => {
    expect(droppedOrder(DEFAULT_RAIL_ORDER, tool, place)).toEqual(expected);
  });
});

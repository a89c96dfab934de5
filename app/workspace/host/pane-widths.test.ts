import { describe, expect, it } from "vitest";
import {
  dragWidth,
  readPaneSizes,
  sameSizes,
  secondPaneWidth,
  sidebarWidth,
  splitterKeyWidth,
  widthClass,
} from "./pane-widths";

describe("second pane width", () => {
  it.each([
    [
      "a 1000 px window caps a remembered 720 at 1000 − 280 − 320",
      1000,
      false,
      { sheet: { size: 720 } },
      400,
    ],
    ["focus mode removes the rail's width", 1000, true, { sheet: { size: 720 } }, 680],
    ["a small window keeps at least 300 px", 700, false, {}, 300],
    ["a wide window uses the default 480", 1600, false, {}, 480],
    [
      "a stored tree width enters the formula",
      1100,
      false,
      { sheet: { size: 720 }, tree: { size: 400 } },
      380,
    ],
    ["a stored width outside 380–720 is clamped", 2000, false, { sheet: { size: 9000 } }, 720],
  ])("%s", (_, windowWidth, focusMode, sizes, expected) => {
    expect(secondPaneWidth({ sizes, windowWidth, focusMode })).toBe(expected);
  });

  // At the default 1100 px, an open composer (380 px) beside the default 480 left pane 1 with
  // 1100 − 58 (rail) − 480 − 380 = 182 px.
  it.each([
    ["the composer's 380 px come off the room", 1100, {}, sidebarWidth(1100), false, 300],
    ["a wide window still fits the default", 1600, {}, sidebarWidth(1600), false, 480],
    ["a narrow window's sidebar is 340 px", 1400, { sheet: { size: 720 } }, sidebarWidth(999), false, 460],
    ["a third pane keeps its room too", 1400, { sheet: { size: 720 } }, 0, true, 480],
    ["a phone's sidebar floats over the panes", 700, {}, sidebarWidth(700), false, 300],
  ])("%s", (_, windowWidth, sizes, sidebar, thirdPane, expected) => {
    expect(secondPaneWidth({ sizes, windowWidth, focusMode: false, sidebar, thirdPane })).toBe(expected);
  });

  it.each([
    [760, "phone"],
    [761, "narrow"],
    [999, "narrow"],
    [1000, "wide"],
  ])("a %i px window is %s", (width, expected) => {
    expect(widthClass(width)).toBe(expected);
  });
});

describe("stored pane sizes", () => {
  it("keeps well-formed entries and drops the rest", () => {
    expect(
      readPaneSizes({
        sheet: { size: 500 },
        tree: { size: "wide" },
        side: { size: 200, collapsed: true },
        x: null,
      }),
    ).toEqual({ sheet: { size: 500 }, side: { size: 200, collapsed: true } });
    expect(readPaneSizes("garbage")).toEqual({});
    expect(sameSizes({ sheet: { size: 500 } }, { sheet: { size: 500, collapsed: false } })).toBe(true);
    expect(sameSizes({ sheet: { size: 500 } }, {})).toBe(false);
  });
});

describe("splitter", () => {
  const press = (
    key: string,
    mods: Partial<{ shiftKey: boolean; altKey: boolean; ctrlKey: boolean; metaKey: boolean }> = {},
  ) => ({
    key,
    shiftKey: false,
    altKey: false,
    ctrlKey: false,
    metaKey: false,
    ...mods,
  });
  it.each([
    ["Left grows by 16", press("ArrowLeft"), 500, 516],
    ["Shift+Right shrinks by 64", press("ArrowRight", { shiftKey: true }), 500, 436],
    ["Right stops at the minimum", press("ArrowRight"), 390, 380],
    ["Home sets the minimum", press("Home"), 500, 380],
    ["End sets the maximum", press("End"), 500, 720],
    ["Enter resets", press("Enter"), 600, 480],
    ["Ctrl+Left is swallowed", press("ArrowLeft", { ctrlKey: true }), 500, "swallow"],
    ["other keys are left alone", press("a"), 500, null],
  ])("%s", (_, event, width, expected) => {
    expect(splitterKeyWidth(event, width)).toBe(expected);
  });

  it("a leftward drag widens the pane", () => {
    expect(dragWidth(480, 900, 860)).toBe(520);
  });
});

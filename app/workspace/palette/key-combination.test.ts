import { describe, expect, it } from "vitest";
import {
  combinationFromEvent,
  combinationFromShortcut,
  isApplePlatform,
  type KeyPress,
} from "./key-combination";
import { keyHint } from "../../ui/key-hints";
import { shortcutFor } from "./shortcuts";

const press = (key: string, extra: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...extra,
});

describe("combination text from a key press", () => {
  it.each([
    ["Ctrl+Shift+Z elsewhere", press("Z", { ctrlKey: true, shiftKey: true }), false, "mod+shift+z"],
    ["Ctrl+Y elsewhere", press("y", { ctrlKey: true }), false, "mod+y"],
    ["Meta+K on a Mac", press("k", { metaKey: true }), true, "mod+k"],
    ["Ctrl+K on a Mac is not mod", press("k", { ctrlKey: true }), true, "k"],
    [
      "Ctrl+Shift+| is named by its physical key",
      press("|", { ctrlKey: true, shiftKey: true, code: "Backslash" }),
      false,
      "mod+shift+backslash",
    ],
    [
      "Ctrl+Alt+\\",
      press("\\", { ctrlKey: true, altKey: true, code: "Backslash" }),
      false,
      "mod+alt+backslash",
    ],
    ["Ctrl+, on a layout without the code", press(",", { ctrlKey: true }), false, "mod+comma"],
    ["Shift+? stays ?", press("?", { shiftKey: true, code: "Slash" }), false, "?"],
    ["a typed symbol keeps no shift", press("!", { shiftKey: true, code: "Digit1" }), false, "!"],
    ["Shift+F6", press("F6", { shiftKey: true }), false, "shift+f6"],
    ["the space bar", press(" ", { ctrlKey: true }), false, "mod+space"],
    [
      "Ctrl+Alt+Shift+F",
      press("F", { ctrlKey: true, altKey: true, shiftKey: true }),
      false,
      "mod+alt+shift+f",
    ],
  ])("%s", (_, event, apple, expected) => {
    expect(combinationFromEvent(event, apple)).toBe(expected);
  });

  it.each([
    ["MacIntel", true],
    ["iPhone", true],
    ["iPad", true],
    ["Linux x86_64", false],
    ["Win32", false],
  ])("platform %s is Apple: %s", (platform, expected) => {
    expect(isApplePlatform(platform)).toBe(expected);
  });
});

describe("shortcut table", () => {
  it.each([
    ["Mod-Shift-\\", "mod+shift+backslash"],
    ["Mod-,", "mod+comma"],
    ["Mod-Alt-Shift-f", "mod+alt+shift+f"],
    ["Shift-F6", "shift+f6"],
    ["Shift-Alt-Mod-x", "mod+alt+shift+x"],
  ])("%s is matched as %s", (shortcut, expected) => {
    expect(combinationFromShortcut(shortcut)).toBe(expected);
  });

  it.each([
    [press("Z", { ctrlKey: true, shiftKey: true }), "redo"],
    [press("y", { ctrlKey: true }), "redo"],
    [press("N", { ctrlKey: true, shiftKey: true }), "new-note"],
    [press("|", { ctrlKey: true, shiftKey: true, code: "Backslash" }), "split"],
    [press("\\", { ctrlKey: true, code: "Backslash" }), "navigation"],
    [press("F6", { shiftKey: true }), "region-previous"],
    [press(",", { ctrlKey: true, code: "Comma" }), "settings"],
  ])("a key press reaches %s", (event, id) => {
    expect(shortcutFor(combinationFromEvent(event, false))?.id).toBe(id);
  });
});

describe("key display", () => {
  it.each([
    ["Mod-Shift-\\", false, "Ctrl + Shift + \\"],
    ["Mod-Shift-\\", true, "⌘ + Shift + \\"],
    ["Mod-Alt-a", true, "⌘ + ⌥ + A"],
    ["F6", false, "F6"],
    ["Mod-,", false, "Ctrl + ,"],
    [undefined, false, "—"],
  ])("%s (Apple: %s) shows %s", (shortcut, apple, expected) => {
    expect(keyHint(shortcut, "long", apple)).toBe(expected);
  });
});

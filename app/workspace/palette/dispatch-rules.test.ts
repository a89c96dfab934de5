import { describe, expect, it } from "vitest";
import { decideShortcut, escapeTarget, isEditableTarget, type KeyContext } from "./dispatch-rules";

describe("editable targets", () => {
  it.each([
    [{ tagName: "INPUT", type: "text", isContentEditable: false }, true],
    [{ tagName: "INPUT", isContentEditable: false }, true],
    [{ tagName: "INPUT", type: "search", isContentEditable: false }, true],
    [{ tagName: "TEXTAREA", isContentEditable: false }, true],
    [{ tagName: "SELECT", isContentEditable: false }, true],
    [{ tagName: "DIV", isContentEditable: true }, true],
    [{ tagName: "INPUT", type: "checkbox", isContentEditable: false }, false],
    [{ tagName: "INPUT", type: "radio", isContentEditable: false }, false],
    [{ tagName: "INPUT", type: "range", isContentEditable: false }, false],
    [{ tagName: "INPUT", type: "color", isContentEditable: false }, false],
    [{ tagName: "BUTTON", isContentEditable: false }, false],
  ])("%o is editable: %s", (target, expected) => {
    expect(isEditableTarget(target)).toBe(expected);
  });
});

describe("when a shortcut is taken", () => {
  const quiet: KeyContext = {
    editableTarget: false,
    inPane: true,
    inEditor: false,
    paletteOpen: false,
    overlayOpen: false,
  };
  it.each([
    ["redo outside a field runs", "redo", {}, "run"],
    ["redo in a text field is left to the field", "redo", { editableTarget: true }, "ignore"],
    ["undo in a text field is left to the field", "undo", { editableTarget: true }, "ignore"],
    ["rename outside a pane is left alone", "rename", { inPane: false }, "ignore"],
    ["rename in a field of the editor runs", "rename", { editableTarget: true, inEditor: true }, "run"],
    ["rename in another field is left alone", "rename", { editableTarget: true }, "ignore"],
    ["search while the palette is open closes it", "search", { paletteOpen: true, overlayOpen: true }, "run"],
    ["help while a menu is open is swallowed", "help", { overlayOpen: true }, "swallow"],
    [
      "F6 inside the palette is swallowed",
      "region-next",
      { paletteOpen: true, overlayOpen: true },
      "swallow",
    ],
  ] as const)("%s", (_, id, context, expected) => {
    expect(decideShortcut(id, { ...quiet, ...context })).toBe(expected);
  });
});

describe("Escape's order", () => {
  it.each([
    [{ palette: true, help: true, overlay: true, settings: true }, "palette"],
    [{ palette: false, help: true, overlay: true, settings: true }, "help"],
    [{ palette: false, help: false, overlay: true, settings: true }, "overlay"],
    [{ palette: false, help: false, overlay: false, settings: true }, "settings"],
    [{ palette: false, help: false, overlay: false, settings: false }, null],
  ])("%o closes %s", (open, expected) => {
    expect(escapeTarget(open)).toBe(expected);
  });
});

import { describe, expect, it } from "vitest";
import { checkNoteProperties } from "./property-check";

const text = (id: string, name: string, value: unknown = "x") => ({ id, name, type: "text", value });
const NAME = "Give each property a unique name, up to 80 characters";
const VALUE = "Enter a valid property value";
const COUNT = "A note can have up to 100 properties";

describe("checkNoteProperties", () => {
  it.each([
    ["an empty list", []],
    [
      "the money properties",
      [
        text("vanta-product-details", "Record details", "{}"),
        text("orlo-statement-cleared", "Statement reviewed", "{}"),
      ],
    ],
    [
      "every type",
      [
        text("a", "A"),
        { id: "b", name: "B", type: "number", value: -1.5 },
        { id: "c", name: "C", type: "checkbox", value: false },
        { id: "d", name: "D", type: "date", value: "2024-02-29" },
      ],
    ],
    ["100 properties", Array.from({ length: 100 }, (_, i) => text(`p${i}`, `P${i}`))],
    ["a text of 4,000 characters", [text("a", "A", "x".repeat(4000))]],
    ["an 80-character id and name", [text("i".repeat(80), "n".repeat(80))]],
  ])("accepts %s", (_label, list) => {
    expect(() => checkNoteProperties(list)).not.toThrow();
  });

  it.each([
    ["not a list", { a: 1 }, COUNT],
    ["101 properties", Array.from({ length: 101 }, (_, i) => text(`p${i}`, `P${i}`)), COUNT],
    ["Tags and tags", [text("a", "Tags"), text("b", " tags ")], NAME],
    ["a repeated id", [text("a", "One"), text("a", "Two")], NAME],
    ["a blank name", [text("a", "   ")], NAME],
    ["an 81-character name", [text("a", "n".repeat(81))], NAME],
    ["an 81-character id", [text("i".repeat(81), "A")], NAME],
    ["a non-object entry", ["x"], NAME],
    ["a missing id", [{ name: "A", type: "text", value: "" }], NAME],
    ["2026-02-30", [{ id: "d", name: "D", type: "date", value: "2026-02-30" }], VALUE],
    ["a day without padding", [{ id: "d", name: "D", type: "date", value: "2026-2-3" }], VALUE],
    ["a number holding the text 12", [{ id: "n", name: "N", type: "number", value: "12" }], VALUE],
    ["an infinite number", [{ id: "n", name: "N", type: "number", value: Infinity }], VALUE],
    ["a checkbox holding 1", [{ id: "c", name: "C", type: "checkbox", value: 1 }], VALUE],
    ["a text of 4,001 characters", [text("a", "A", "x".repeat(4001))], VALUE],
    ["an unknown type", [{ id: "a", name: "A", type: "select", value: "x" }], VALUE],
  ])("refuses %s", (_label, list, message) => {
    expect(() => checkNoteProperties(list)).toThrow(new Error(message));
  });

  it("reports the name problem of an earlier entry before the value problem of a later one", () => {
    expect(() =>
      checkNoteProperties([text("a", ""), { id: "b", name: "B", type: "number", value: "x" }]),
    ).toThrow(NAME);
  });
});

// The property-list check must refuse exactly what the set-based version refused, with the
// same first message, for any list (duplicates by id or by trimmed lower-case name included).
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { checkNoteProperties, isRealDay } from "./property-check";

function reference(list: unknown): void {
  if (!Array.isArray(list) || list.length > 100) throw new Error("A note can have up to 100 properties");
  const ids = new Set<string>();
  const names = new Set<string>();
  for (const entry of list) {
    if (typeof entry !== "object" || entry === null || Array.isArray(entry))
      throw new Error("Give each property a unique name, up to 80 characters");
    const { id, name, type, value } = entry as Record<string, unknown>;
    if (typeof id !== "string" || id.length > 80 || ids.has(id))
      throw new Error("Give each property a unique name, up to 80 characters");
    if (typeof name !== "string" || name.trim() === "" || name.length > 80)
      throw new Error("Give each property a unique name, up to 80 characters");
    const key = name.trim().toLowerCase();
    if (names.has(key)) throw new Error("Give each property a unique name, up to 80 characters");
    ids.add(id);
    names.add(key);
    const ok =
      type === "text"
        ? typeof value === "string" && value.length <= 4000
        : type === "number"
          ? typeof value === "number" && Number.isFinite(value)
          : type === "checkbox"
            ? typeof value === "boolean"
            : type === "date"
              ? isRealDay(value)
              : false;
    if (!ok) throw new Error("Enter a valid property value");
  }
}

const outcome = (run: () => void): string => {
  try {
    run();
    return "ok";
  } catch (error) {
    return (error as Error).message;
  }
};

const property = fc.oneof(
  {
    weight: 8,
    arbitrary: fc.record({
      id: fc.constantFrom("a", "b", "c", "x".repeat(81)),
      name: fc.constantFrom("Name", " name ", "NAME", "Other", "", "  ", "n".repeat(81)),
      type: fc.constantFrom("text", "number", "checkbox", "date", "colour"),
      value: fc.constantFrom("v", 1, Number.NaN, true, "2024-02-29", "2023-02-29"),
    }),
  },
  { weight: 1, arbitrary: fc.constantFrom(null, "text", [], { id: 1, name: "N" }) },
);

describe("checkNoteProperties", () => {
  it("gives the same verdict and first message as a set-based check", () => {
    fc.assert(
      fc.property(fc.array(property, { maxLength: 6 }), (list) => {
        expect(outcome(() => checkNoteProperties(list))).toBe(outcome(() => reference(list)));
      }),
      { numRuns: 3000 },
    );
  });
});

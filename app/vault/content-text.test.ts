import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { contentText } from "./content-text";

describe("content text", () => {
  it("is byte for byte JSON.stringify for any JSON-like document", () => {
    const member = fc.oneof(
      fc.array(fc.jsonValue(), { maxLength: 5 }),
      fc.jsonValue(),
      fc.constant(undefined),
      fc.array(fc.oneof(fc.jsonValue(), fc.constant(undefined)), { maxLength: 3 }),
    );
    const doc = fc.dictionary(fc.oneof(fc.string(), fc.constantFrom("recs", "notebook", "0", "12")), member);
    const notebook = fc.dictionary(fc.string(), member);
    fc.assert(
      fc.property(doc, notebook, (d, nb) => {
        const withNotebook = { ...d, notebook: nb };
        expect(contentText(d)).toBe(JSON.stringify(d));
        expect(contentText(withNotebook)).toBe(JSON.stringify(withNotebook));
      }),
    );
  });

  it("writes values with toJSON and non-object documents as JSON.stringify does", () => {
    const day = new Date(Date.UTC(2026, 0, 2));
    const cases: unknown[] = [
      { recs: [day, { at: day }], when: day, notebook: { list: [day] } },
      { recs: { toJSON: () => [1, 2] } },
      [1, { a: 2 }],
      "text",
      null,
      { toJSON: () => "whole" },
    ];
    for (const value of cases) expect(contentText(value)).toBe(JSON.stringify(value));
  });
});

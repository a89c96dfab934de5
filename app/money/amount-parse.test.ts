// Amounts are read digit by digit; the result must be what the amount grammar
// /^(\d{1,9})(?:\.(\d{1,2}))?$/ and its captured parts give, for any text.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { amountToCents, isAmountText, splitAmountToCents } from "./amounts";

function reference(text: string): number | null {
  const m = /^(\d{1,9})(?:\.(\d{1,2}))?$/.exec(text);
  if (!m) return null;
  return Number(m[1]) * 100 + Number((m[2] ?? "").padEnd(2, "0"));
}

const outcome = (run: () => number): number | string => {
  try {
    return run();
  } catch (error) {
    return (error as Error).message;
  }
};

const chars = fc.constantFrom(..."0123456789.", "0", "9", ".", "-", ",", " ", "\n", "e", "\u0661", "/", ":");
const texts = fc.oneof(
  fc.array(chars, { maxLength: 14 }).map((list) => list.join("")),
  fc
    .tuple(fc.nat(1_999_999_999), fc.integer({ min: -1, max: 120 }))
    .map(([w, d]) => (d < 0 ? String(w) : `${w}.${d}`)),
);

describe("amount texts", () => {
  it("read as the grammar reads them, errors included", () => {
    fc.assert(
      fc.property(texts, (text) => {
        const expected = reference(text);
        expect(isAmountText(text)).toBe(expected !== null);
        expect(outcome(() => amountToCents(text))).toBe(
          expected ?? "Enter a positive amount with up to two decimal places",
        );
        expect(outcome(() => splitAmountToCents(text))).toBe(
          expected ?? "Use positive amounts with up to two decimals",
        );
      }),
      { numRuns: 5000 },
    );
  });

  it.each(["", ".", "1.", ".5", "1234567890", "999999999.99", "0", "007.5", "1.005", "1.5\n", " 1"])(
    "%j",
    (text) => {
      expect(outcome(() => amountToCents(text))).toBe(
        reference(text) ?? "Enter a positive amount with up to two decimal places",
      );
    },
  );
});

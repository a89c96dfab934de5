import fc from "fast-check";
import { describe, expect, it } from "vitest";
import {
  amountToCents,
  balanceToCents,
  centsToBalanceText,
  convertCents,
  formatCurrency,
  isAmountText,
  remainingToAllocateText,
  splitAmountToCents,
} from "./amounts";
import { currencyDigits } from "./currencies";

const messageOf = (run: () => unknown): string => {
  try {
    run();
    return "passed";
  } catch (error) {
    return (error as Error).message;
  }
};

describe("amount grammar per currency", () => {
  it.each([
    ["JPY", "1200", 1200],
    ["JPY", "0", 0],
    ["JPY", "99999999999", 99_999_999_999],
    ["EUR", "12.5", 1250],
    ["EUR", "999999999.99", 99_999_999_999],
    ["KWD", "12.345", 12_345],
    ["KWD", "12.3", 12_300],
    ["KWD", "12.34", 12_340],
    ["KWD", "99999999.999", 99_999_999_999],
    ["BHD", "007", 7000],
  ])("%s %s is %i minor units", (currency, text, cents) => {
    expect(amountToCents(text, currency)).toBe(cents);
    expect(splitAmountToCents(text, currency)).toBe(cents);
  });

  it.each([
    [
      "JPY",
      "12.5",
      "Enter a positive amount with no decimal places",
      "Use positive amounts with no decimals",
    ],
    [
      "JPY",
      "1200.",
      "Enter a positive amount with no decimal places",
      "Use positive amounts with no decimals",
    ],
    [
      "JPY",
      "100000000000",
      "Enter a positive amount with no decimal places",
      "Use positive amounts with no decimals",
    ],
    [
      "KWD",
      "1.2345",
      "Enter a positive amount with up to 3 decimal places",
      "Use positive amounts with up to 3 decimals",
    ],
    [
      "KWD",
      "100000000",
      "Enter a positive amount with up to 3 decimal places",
      "Use positive amounts with up to 3 decimals",
    ],
    [
      "EUR",
      "1.234",
      "Enter a positive amount with up to two decimal places",
      "Use positive amounts with up to two decimals",
    ],
    [
      "SEK",
      "1000000000",
      "Enter a positive amount with up to two decimal places",
      "Use positive amounts with up to two decimals",
    ],
  ])("%s refuses %s", (currency, text, amount, split) => {
    expect(messageOf(() => amountToCents(text, currency))).toBe(amount);
    expect(messageOf(() => splitAmountToCents(text, currency))).toBe(split);
    expect(isAmountText(text, currency)).toBe(false);
  });

  it.each([
    ["JPY", -1200, "-1200"],
    ["JPY", 0, "0"],
    ["KWD", -5, "-0.005"],
    ["KWD", 12_345, "12.345"],
    ["EUR", -5, "-0.05"],
  ])("%s balance text of %i is %s and reads back", (currency, cents, text) => {
    expect(centsToBalanceText(cents, currency)).toBe(text);
    expect(balanceToCents(text, currency)).toBe(cents);
  });

  it("shows each currency with its own digits and the remainder in them", () => {
    const plain = (t: string) => t.replace(/\s/g, " ");
    expect(plain(formatCurrency(120_000, "JPY"))).not.toContain(".");
    expect(formatCurrency(12_345, "KWD")).toContain("12.345");
    expect(formatCurrency(1250, "EUR")).toContain("12.50");
    expect(remainingToAllocateText(1200, "JPY")).toBe("Remaining to allocate: 1200 JPY");
    expect(remainingToAllocateText(5, "KWD")).toBe("Remaining to allocate: 0.005 KWD");
    expect(remainingToAllocateText(1250, "EUR")).toBe("Remaining to allocate: 12.50 EUR");
  });
});

/** Exact rational reference: |cents| × rate × 10^(to − from), halves away from zero. */
function reference(cents: number, rate: string, from: string, to: string): bigint {
  const [whole, decimals = ""] = rate.split(".");
  const num = BigInt(Math.abs(cents)) * BigInt(`${whole}${decimals}`) * 10n ** BigInt(currencyDigits(to));
  const den = 10n ** BigInt(decimals.length) * 10n ** BigInt(currencyDigits(from));
  let q = num / den;
  if (2n * (num % den) >= den) q += 1n;
  return cents < 0 ? -q : q;
}

describe("conversion between currencies of different digits", () => {
  it.each([
    [1000, "160.5", "EUR", "JPY", 1605], // 10.00 EUR is 1605 yen
    [1605, "0.0062", "JPY", "EUR", 995], // 1605 yen is 9.951 EUR
    [1, "0.5", "JPY", "EUR", 50],
    [1, "0.005", "JPY", "EUR", 1], // 0.5 cent rounds up
    [-1, "0.005", "JPY", "EUR", -1],
    [12_345, "3.25", "KWD", "USD", 4012], // 12.345 KWD × 3.25 = 40.12125 USD
    [100, "0.31", "USD", "KWD", 310],
    [15, "1", "KWD", "JPY", 0], // 0.015 KWD is 0.015 yen
    [500, "1", "KWD", "JPY", 1], // 0.5 yen goes up
    [101, "0.5", "EUR", "USD", 51],
  ])("%i by %s from %s to %s is %i", (cents, rate, from, to, out) => {
    expect(convertCents(cents, rate, from, to)).toBe(out);
  });

  it("matches the exact reference on random amounts, rates and currency pairs", () => {
    const currency = fc.constantFrom("JPY", "EUR", "KWD", "SEK", "BHD", "KRW");
    const rate = fc
      .tuple(
        fc.integer({ min: 0, max: 99_999 }),
        fc.option(fc.stringMatching(/^\d{1,6}$/), { nil: undefined }),
      )
      .map(([w, d]) => (d === undefined ? String(w) : `${w}.${d}`))
      .filter((r) => /[1-9]/.test(r));
    fc.assert(
      fc.property(
        fc.integer({ min: -99_999_999_999, max: 99_999_999_999 }),
        rate,
        currency,
        currency,
        (c, r, f, t) => {
          const expected = reference(c, r, f, t);
          if (expected > BigInt(Number.MAX_SAFE_INTEGER) || expected < -BigInt(Number.MAX_SAFE_INTEGER)) {
            expect(() => convertCents(c, r, f, t)).toThrow("Conversion exceeds the supported range");
          } else {
            expect(convertCents(c, r, f, t)).toBe(Number(expected) === 0 ? 0 : Number(expected));
          }
        },
      ),
      { numRuns: 2000 },
    );
  });
});

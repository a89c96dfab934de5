import { describe, expect, it } from "vitest";
import fc from "fast-check";
import {
  addCents,
  amountToCents,
  centsDecimalText,
  balanceToCents,
  centsToBalanceText,
  convertCents,
  formatCurrency,
  groupedNumberText,
  isRateText,
  moneyText,
  prepareAmountInput,
  remainingToAllocateText,
  splitAmountToCents,
} from "./amounts";

const AMOUNT = "Enter a positive amount with up to two decimal places";

describe("amountToCents", () => {
  it.each([
    ["0", 0],
    ["0.0", 0],
    ["0.00", 0],
    ["12.5", 1250],
    ["12.05", 1205],
    ["007.5", 750],
    ["999999999.99", 99_999_999_999],
  ])("%s is %i cents", (text, cents) => {
    expect(amountToCents(text)).toBe(cents);
  });

  it.each(["0.001", "1.", ".5", "1,5", " 1", "1 ", "+1", "-1", "1e3", "1000000000", "", "1.2.3", "１"])(
    "rejects %j",
    (text) => {
      expect(() => amountToCents(text)).toThrow(AMOUNT);
    },
  );

  it.each([12, null, undefined, {}])("rejects the non-text %j", (value) => {
    expect(() => amountToCents(value)).toThrow(AMOUNT);
  });
});

describe("splitAmountToCents", () => {
  it("reads the same grammar", () => {
    expect(splitAmountToCents("10.5")).toBe(1050);
  });
  it.each(["abc", 5, "1.234", ""])("rejects %j with its own message", (value) => {
    expect(() => splitAmountToCents(value)).toThrow("Use positive amounts with up to two decimals");
  });
});

describe("balanceToCents", () => {
  it.each([
    ["-0.05", -5],
    ["-250.00", -25_000],
    ["12", 1200],
    ["-0", 0],
  ])("%s is %i", (text, cents) => {
    expect(Object.is(balanceToCents(text), cents)).toBe(true);
  });
  it.each(["--1", "+1", "-", "- 1"])("rejects %j with the amount message", (text) => {
    expect(() => balanceToCents(text)).toThrow(AMOUNT);
  });
  it('rejects a number with "Invalid balance"', () => {
    expect(() => balanceToCents(-5)).toThrow("Invalid balance");
  });
});

describe("centsToBalanceText", () => {
  it.each([
    [-1205, "-12.05"],
    [5, "0.05"],
    [0, "0.00"],
    [-1, "-0.01"],
    [100_000, "1000.00"],
    [Number.MAX_SAFE_INTEGER, "90071992547409.91"],
  ])("%i gives %s", (cents, text) => {
    expect(centsToBalanceText(cents)).toBe(text);
  });
  it.each([0.5, Number.MAX_SAFE_INTEGER + 1, Number.NaN, Infinity])("rejects %d", (cents) => {
    expect(() => centsToBalanceText(cents)).toThrow("Amount exceeds the supported range");
  });

  it("round-trips through balanceToCents within the amount range", () => {
    fc.assert(
      fc.property(fc.integer({ min: -99_999_999_999, max: 99_999_999_999 }), (cents) => {
        expect(balanceToCents(centsToBalanceText(cents))).toBe(cents);
      }),
    );
  });
});

describe("convertCents", () => {
  it.each([
    [101, "0.5", 51],
    [-101, "0.5", -51],
    [100, "1.234567", 123],
    [10_000, "1.0825", 10_825],
    [1, "0.5", 1],
    [-1, "0.5", -1],
    [0, "3", 0],
    [Number.MAX_SAFE_INTEGER, "1", Number.MAX_SAFE_INTEGER],
  ])("%i by %s is %i", (cents, rate, result) => {
    expect(convertCents(cents, rate)).toBe(result);
  });

  it.each([
    [100, "0"],
    [100, "0.000000"],
    [100, "1.2345678"],
    [100, "123456"],
    [100, "-1"],
    [100, "1,5"],
    [0.5, "1"],
    [Number.MAX_SAFE_INTEGER + 2, "1"],
  ])("%d by %j is an invalid conversion", (cents, rate) => {
    expect(() => convertCents(cents, rate)).toThrow("Invalid conversion");
  });

  it("refuses a result outside the safe range", () => {
    expect(() => convertCents(Number.MAX_SAFE_INTEGER, "2")).toThrow(
      "Conversion exceeds the supported range",
    );
    expect(() => convertCents(-Number.MAX_SAFE_INTEGER, "1.5")).toThrow(
      "Conversion exceeds the supported range",
    );
  });

  it("agrees with a BigInt reference that rounds halves away from zero", () => {
    const rate = fc
      .tuple(fc.integer({ min: 0, max: 99_999 }), fc.nat({ max: 6 }), fc.nat({ max: 999_999 }))
      .map(([whole, places, frac]) => {
        const digits = places === 0 ? "" : String(frac % 10 ** places).padStart(places, "0");
        return places === 0 ? String(whole) : `${whole}.${digits}`;
      })
      .filter(isRateText);
    fc.assert(
      fc.property(fc.integer({ min: -(2 ** 40), max: 2 ** 40 }), rate, (cents, r) => {
        const [w, d = ""] = r.split(".");
        const num = BigInt(cents) * BigInt(`${w}${d}`);
        const den = 10n ** BigInt(d.length);
        // Reference: doubled remainder compared with the denominator.
        const abs = num < 0n ? -num : num;
        let q = abs / den;
        if ((abs % den) * 2n >= den) q += 1n;
        const signed = num < 0n ? -q : q;
        if (signed > BigInt(Number.MAX_SAFE_INTEGER) || -signed > BigInt(Number.MAX_SAFE_INTEGER)) {
          expect(() => convertCents(cents, r)).toThrow("Conversion exceeds the supported range");
        } else {
          expect(convertCents(cents, r)).toBe(Number(signed) === 0 ? 0 : Number(signed));
        }
      }),
    );
  });
});

describe("moneyText", () => {
  it.each([
    [-123_456, {}, "\u22121.234,56 €"],
    [5, { sign: true }, "+0,05 €"],
    [0, { sign: true }, "0,00 €"],
    [100_000_000, { whole: true, noSymbol: true }, "1.000.000"],
    [12_399, { whole: true }, "123 €"],
    [-12_399, { whole: true, noSymbol: true }, "\u2212123"],
    [123_456_789, {}, "1.234.567,89 €"],
    [99, {}, "0,99 €"],
  ])("%i %j gives %s", (cents, options, text) => {
    expect(moneyText(cents, options)).toBe(text);
  });
});

describe("groupedNumberText", () => {
  it.each([
    [1234.5, 1, "1.234,5"],
    [-3, 0, "\u22123"],
    [1_234_567, 0, "1.234.567"],
    [0.125, 2, "0,13"],
    [999, 0, "999"],
  ])("%d with %i decimals gives %s", (value, decimals, text) => {
    expect(groupedNumberText(value, decimals)).toBe(text);
  });
  it("defaults to no decimals", () => {
    expect(groupedNumberText(1234)).toBe("1.234");
  });
});

describe("form preparation", () => {
  it.each([
    ["  12,50 ", "12.50", 1250],
    ["1.234,56", "1.234.56", null],
    ["1,234,56", "1.234,56", null],
    ["7", "7", 700],
  ])("%j becomes %j", (typed, prepared, cents) => {
    expect(prepareAmountInput(typed)).toBe(prepared);
    if (cents === null) expect(() => amountToCents(prepared)).toThrow(AMOUNT);
    else expect(amountToCents(prepared)).toBe(cents);
  });
});

describe("helpers", () => {
  it("addCents refuses to leave the safe range", () => {
    expect(addCents(1, 2)).toBe(3);
    expect(() => addCents(Number.MAX_SAFE_INTEGER, 1)).toThrow("Amount exceeds the supported range");
    expect(() => addCents(Number.MAX_SAFE_INTEGER, 1, "Balance exceeds the supported range")).toThrow(
      "Balance exceeds the supported range",
    );
  });
  it("writes the split remainder with a point and the currency code", () => {
    expect(remainingToAllocateText(1250, "EUR")).toBe("Remaining to allocate: 12.50 EUR");
  });
  it("formats with the locale currency format", () => {
    const expected = new Intl.NumberFormat(undefined, { style: "currency", currency: "USD" }).format(12.34);
    expect(formatCurrency(1234, "USD")).toBe(expected);
  });
});

describe("exact cents on screen", () => {
  /** The digits a formatted amount must show: |cents| written out by BigInt, at least "0.0x". */
  const referenceDigits = (cents: number) =>
    (BigInt(cents) < 0n ? -BigInt(cents) : BigInt(cents)).toString().padStart(3, "0");
  const shownDigits = (text: string) => text.replace(/\D/g, "");
  const isNegative = (text: string) => /[-\u2212]/.test(text);

  it.each([
    [Number.MAX_SAFE_INTEGER, "90071992547409.91"],
    [-Number.MAX_SAFE_INTEGER, "-90071992547409.91"],
    [7_000_000_000_000_001, "70000000000000.01"],
    [9_007_199_254_740_990, "90071992547409.90"],
    [5, "0.05"],
    [-5, "-0.05"],
    [0, "0.00"],
  ])("%d cents are %s", (cents, text) => {
    expect(centsDecimalText(cents)).toBe(text);
    const shown = formatCurrency(cents, "EUR");
    expect(shownDigits(shown)).toBe(referenceDigits(cents));
    expect(isNegative(shown)).toBe(cents < 0);
  });

  it("shows the exact digits and sign of every safe amount, in every currency", () => {
    fc.assert(
      fc.property(
        fc.integer({ min: -Number.MAX_SAFE_INTEGER, max: Number.MAX_SAFE_INTEGER }),
        fc.constantFrom("EUR", "USD", "GBP"),
        (cents, currency) => {
          const shown = formatCurrency(cents, currency);
          expect(shownDigits(shown)).toBe(referenceDigits(cents));
          expect(isNegative(shown)).toBe(cents < 0);
        },
      ),
      { numRuns: 5_000 },
    );
  });

  it("writes a large split remainder exactly", () => {
    expect(remainingToAllocateText(-Number.MAX_SAFE_INTEGER, "EUR")).toBe(
      "Remaining to allocate: -90071992547409.91 EUR",
    );
  });
});

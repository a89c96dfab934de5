import { describe, expect, it } from "vitest";
import { ACTIVE_CURRENCIES, RETIRED_CURRENCIES } from "./currency-table";
import {
  currencyDigits,
  currencyListText,
  isKnownCurrency,
  readCurrencyPrefs,
  searchCurrencies,
  withCurrency,
  withCurrencyMoved,
  withoutCurrency,
  DEFAULT_CURRENCY_PREFS,
} from "./currencies";
import { currencyUseCount } from "./currency-uses";
import { finance, txn } from "./test-support";

describe("currency table", () => {
  it("holds each code once, three upper-case letters, active and retired apart", () => {
    const codes = [...ACTIVE_CURRENCIES, ...RETIRED_CURRENCIES].map(([code]) => code);
    expect(new Set(codes).size).toBe(codes.length);
    for (const code of codes) expect(code).toMatch(/^[A-Z]{3}$/);
    expect(ACTIVE_CURRENCIES.map(([c]) => c)).toEqual([...ACTIVE_CURRENCIES.map(([c]) => c)].sort());
  });

  it.each([
    ["JPY", 0],
    ["KRW", 0],
    ["ISK", 0],
    ["CLP", 0],
    ["EUR", 2],
    ["SEK", 2],
    ["CHF", 2],
    ["KWD", 3],
    ["BHD", 3],
    ["TND", 3],
    ["LTL", 2],
    ["RUR", 2],
  ])("%s has %i minor digits", (code, digits) => {
    expect(isKnownCurrency(code)).toBe(true);
    expect(currencyDigits(code)).toBe(digits);
  });

  it("knows no lower-case, fund or made-up codes", () => {
    for (const code of ["eur", "XAU", "CLF", "ABC", "", 12]) expect(isKnownCurrency(code)).toBe(false);
  });
});

describe("currency search", () => {
  it.each([
    ["sek", ["SEK"]],
    ["krona", ["ISK", "SEK"]],
    ["KRON", ["DKK", "ISK", "NOK", "SEK"]],
    ["franc", ["BIF", "CDF", "CHF", "DJF", "GNF", "KMF", "RWF", "XAF", "XOF", "XPF"]],
    ["cordoba", ["NIO"]],
    ["LTL", ["LTL"]],
    ["lit", []],
  ])("%s finds %j", (query, codes) => {
    expect(
      searchCurrencies(query, ["EUR"])
        .map((c) => c.code)
        .sort(),
    ).toEqual(codes);
  });

  it("lists codes that start with the query before names, and leaves out the excluded", () => {
    const found = searchCurrencies("us", ["USD"]).map((c) => c.code);
    expect(found).not.toContain("USD");
    expect(found.slice(0, 1)).toEqual([]); // no other code starts with US
    expect(searchCurrencies("ca").map((c) => c.code)[0]).toBe("CAD");
  });
});

describe("the person's currency list", () => {
  it.each([
    ["nothing stored", {}, ["EUR", "USD", "GBP"], "EUR"],
    ["a stored list", { currencies: { list: ["SEK", "EUR"], fallback: "EUR" } }, ["SEK", "EUR"], "EUR"],
    [
      "a default outside it",
      { currencies: { list: ["SEK", "JPY"], fallback: "EUR" } },
      ["SEK", "JPY"],
      "SEK",
    ],
    ["unknown and repeated codes", { currencies: { list: ["XXX", "SEK", "SEK"] } }, ["SEK"], "SEK"],
    ["an empty list", { currencies: { list: [], fallback: "SEK" } }, ["EUR", "USD", "GBP"], "EUR"],
    ["not an object", { currencies: "SEK" }, ["EUR", "USD", "GBP"], "EUR"],
  ])("reads %s", (_, prefs, list, fallback) => {
    expect(readCurrencyPrefs(prefs)).toEqual({ list, fallback });
  });

  it("adds at the end, moves, and removes with the default passing to the first left", () => {
    let p = withCurrency(DEFAULT_CURRENCY_PREFS, "SEK");
    expect(p.list).toEqual(["EUR", "USD", "GBP", "SEK"]);
    expect(withCurrency(p, "SEK")).toBe(p);
    expect(withCurrency(p, "XYZ")).toBe(p);
    p = withCurrencyMoved(p, "SEK", -1);
    expect(p.list).toEqual(["EUR", "USD", "SEK", "GBP"]);
    expect(withCurrencyMoved(p, "EUR", -1)).toBe(p);
    p = withoutCurrency(p, "EUR");
    expect(p).toEqual({ list: ["USD", "SEK", "GBP"], fallback: "USD" });
    expect(withoutCurrency({ list: ["USD"], fallback: "USD" }, "USD").list).toEqual(["USD"]);
  });

  it("writes a list as text the way the messages do", () => {
    expect(currencyListText(["EUR", "USD", "GBP"])).toBe("EUR, USD and GBP");
    expect(currencyListText(["SEK"])).toBe("SEK");
  });
});

describe("currency uses", () => {
  it("counts transactions, archived ones too, and every finance kind that names a currency", () => {
    const records = [
      txn({ currency: "SEK" }),
      txn({ currency: "SEK" }, { archived: "2024-02-01T00:00:00" }),
      txn({ currency: "EUR" }),
      finance({ kind: "account", name: "Bank", currency: "SEK", date: "2024-01-01", opening: "0.00" }),
      finance({ kind: "rate", from: "EUR", to: "SEK", rate: "11.2", date: "2024-01-01" }),
      finance({ kind: "rollover", category: "Food", currency: "GBP", start: "2024-01", enabled: true }),
    ];
    expect(currencyUseCount(records, "SEK")).toBe(4);
    expect(currencyUseCount(records, "EUR")).toBe(2);
    expect(currencyUseCount(records, "JPY")).toBe(0);
  });
});

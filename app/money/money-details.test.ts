import { describe, expect, it } from "vitest";
import { OpError } from "../store/engine/op-error";
import {
  defaultMoneyDetails,
  detailsText,
  newEntryDraft,
  normalizeEntry,
  parseMoneyDetailsText,
  parseSplits,
  parseTags,
  readMoneyDetails,
  validateMoneyDetails,
} from "./money-details";
import type { MoneyDetails } from "./money-details";

const base: MoneyDetails = {
  entryType: "Expense",
  date: "2024-05-02",
  amount: "15.00",
  currency: "EUR",
  category: "Groceries",
  account: "Checking",
  payee: "Corner shop",
  tags: "Work",
};

const splits = (...pairs: [string, string][]) =>
  JSON.stringify(pairs.map(([amount, category]) => ({ amount, category })));

function messageOf(run: () => unknown): string {
  try {
    run();
  } catch (error) {
    return (error as Error).message;
  }
  return "passed";
}

describe("validateMoneyDetails", () => {
  it("accepts details and fills an absent tags field", () => {
    const { tags: _tags, ...withoutTags } = base;
    expect(validateMoneyDetails(withoutTags)).toEqual({ ...withoutTags, tags: "" });
  });

  it("returns the keys in their usual order", () => {
    const shuffled = { splits: splits(["10.00", "A"], ["5.00", "B"]), ...base };
    expect(Object.keys(validateMoneyDetails(shuffled))).toEqual([
      "entryType",
      "date",
      "amount",
      "currency",
      "category",
      "account",
      "payee",
      "tags",
      "splits",
    ]);
  });

  it.each<[string, unknown, string]>([
    ["an array", [], "Invalid record details"],
    ["null", null, "Invalid record details"],
    ["a text", "{}", "Invalid record details"],
    ["an extra key before a bad field", { ...base, entryType: "nope", note: "x" }, "Unknown record detail"],
    ["a number as tags", { ...base, tags: 5 }, "Tags must be at most 300 characters"],
    ["a missing payee", { ...base, payee: undefined }, "Payee must be at most 300 characters"],
    ["301 characters of payee", { ...base, payee: "x".repeat(301) }, "Payee must be at most 300 characters"],
    ["a lower-case entry type", { ...base, entryType: "expense" }, "Choose a valid entry type"],
    ["an unknown currency", { ...base, currency: "XYZ" }, "Choose a valid currency"],
    ["29 February outside a leap year", { ...base, date: "2023-02-29" }, "Enter a valid date"],
    ["a timestamp as date", { ...base, date: "2024-05-02T10:00" }, "Enter a valid date"],
    [
      "an entry type checked before the date",
      { ...base, entryType: "x", date: "bad" },
      "Choose a valid entry type",
    ],
    [
      "a date checked before a long category",
      { ...base, date: "bad", category: "x".repeat(301) },
      "Enter a valid date",
    ],
    ["a bad amount", { ...base, amount: "1,50" }, "Enter a positive amount with up to two decimal places"],
    ["an empty amount", { ...base, amount: "" }, "Enter a positive amount with up to two decimal places"],
    [
      "a long tags field before the amount",
      { ...base, amount: "x", tags: "x".repeat(301) },
      "Tags must be at most 300 characters",
    ],
    ["an empty date", { ...base, date: "" }, "Add a date and category"],
    ["a blank category", { ...base, category: "   " }, "Add a date and category"],
    [
      "valid splits on a budget entry",
      { ...base, entryType: "Budget", splits: splits(["10.00", "A"], ["5.00", "B"]) },
      "Budget entries cannot have category splits",
    ],
    ["splits checked before the date", { ...base, date: "", splits: "[]" }, "Use 2\u201320 category splits"],
  ])("rejects %s", (_name, value, message) => {
    expect(messageOf(() => validateMoneyDetails(value))).toBe(message);
  });

  it("accepts a zero amount", () => {
    expect(validateMoneyDetails({ ...base, amount: "0.00" }).amount).toBe("0.00");
  });

  it("raises invalid operation errors that name the field", () => {
    try {
      validateMoneyDetails({ ...base, amount: "x" });
      expect.unreachable();
    } catch (error) {
      expect(error).toBeInstanceOf(OpError);
      expect((error as OpError).code).toBe("invalid");
      expect((error as OpError).field).toBe("amount");
    }
  });
});

describe("checked details are checked and serialised once", () => {
  it("hands checked details back frozen, and reads their stored text back as the same object", () => {
    const checked = validateMoneyDetails({ ...base });
    expect(Object.isFrozen(checked)).toBe(true);
    expect(validateMoneyDetails(checked)).toBe(checked);
    const text = detailsText(checked);
    expect(text).toBe(JSON.stringify(checked));
    expect(detailsText(checked)).toBe(text);
    expect(parseMoneyDetailsText(text)).toBe(checked);
  });

  it("still checks a copy, whatever it was copied from", () => {
    const checked = validateMoneyDetails({ ...base });
    expect(() => validateMoneyDetails({ ...checked, amount: "12,5,0" })).toThrow(OpError);
    expect(() => detailsText({ ...checked, date: "" })).toThrow("Add a date and category");
  });
});

describe("parseSplits", () => {
  it("returns the parsed splits", () => {
    expect(parseSplits(splits(["10.00", "Groceries"], ["5", "Home"]), "15")).toEqual([
      { amount: "10.00", category: "Groceries" },
      { amount: "5", category: "Home" },
    ]);
  });

  const twentyOne = splits(...Array.from({ length: 21 }, (): [string, string] => ["1.00", "A"]));
  it.each<[string, unknown, string, string]>([
    ["a number", 5, "1.00", "Split data exceeds the supported limit"],
    ["6,001 characters", " ".repeat(6001), "1.00", "Split data exceeds the supported limit"],
    ["one split", splits(["1.00", "A"]), "1.00", "Use 2\u201320 category splits"],
    ["21 splits", twentyOne, "21.00", "Use 2\u201320 category splits"],
    ["an object", '{"amount":"1"}', "1.00", "Use 2\u201320 category splits"],
    [
      "a zero split",
      splits(["0.00", "A"], ["1.00", "B"]),
      "1.00",
      "Every split needs a category and a positive amount",
    ],
    [
      "a blank category",
      splits(["1.00", " "], ["1.00", "B"]),
      "2.00",
      "Every split needs a category and a positive amount",
    ],
    [
      "a long category",
      splits(["1.00", "x".repeat(201)], ["1.00", "B"]),
      "2.00",
      "Every split needs a category and a positive amount",
    ],
    [
      "an extra key",
      '[{"amount":"1","category":"A","memo":""},{"amount":"1","category":"B"}]',
      "2",
      "Every split needs a category and a positive amount",
    ],
    [
      "a null element",
      '[null,{"amount":"1","category":"B"}]',
      "1",
      "Every split needs a category and a positive amount",
    ],
    [
      "a malformed amount",
      splits(["1.001", "A"], ["1.00", "B"]),
      "2.00",
      "Use positive amounts with up to two decimals",
    ],
    [
      "a numeric amount",
      '[{"amount":1,"category":"A"},{"amount":"1","category":"B"}]',
      "2",
      "Use positive amounts with up to two decimals",
    ],
    [
      "a sum one cent short",
      splits(["10.00", "A"], ["5.00", "B"]),
      "15.01",
      "Split amounts must equal the transaction amount exactly",
    ],
  ])("rejects %s", (_name, text, amount, message) => {
    expect(messageOf(() => parseSplits(text, amount))).toBe(message);
  });

  it("passes the JSON reader error through", () => {
    const expected = messageOf(() => JSON.parse("[oops"));
    expect(messageOf(() => parseSplits("[oops", "1.00"))).toBe(expected);
  });
});

describe("parseTags", () => {
  it.each([
    ["#Work, work ,, #travel", ["Work", "travel"]],
    ["", []],
    ["##  deep , Deep,DEEP", ["deep"]],
    [" a ,b, # , c", ["a", "b", "c"]],
  ])("%j gives %j", (text, tags) => {
    expect(parseTags(text)).toEqual(tags);
  });
});

describe("normalizeEntry", () => {
  it("trims fields, prepares the amount and joins tags", () => {
    const draft = {
      ...base,
      amount: " 12,50 ",
      category: " Home ",
      account: " Checking ",
      payee: " Shop ",
      tags: "#Work, work ,, #travel",
    };
    expect(normalizeEntry(draft, "").details).toEqual({
      ...base,
      amount: "12.50",
      category: "Home",
      account: "Checking",
      payee: "Shop",
      tags: "Work, travel",
    });
  });

  it.each([
    ["a typed description", { ...base }, "  Weekly   shop ", "Weekly shop"],
    ["the payee", { ...base, payee: "  Corner   shop  " }, "", "Corner shop"],
    ["the category without a payee", { ...base, payee: " ", category: " Dining  out " }, " \t", "Dining out"],
    ["a budget entry", { ...base, entryType: "Budget" as const, payee: "X" }, "", "Groceries budget"],
    ["a long payee cut to 200", { ...base, payee: "p".repeat(250) }, "", "p".repeat(200)],
    ["a long typed description kept", { ...base }, "d".repeat(250), "d".repeat(250)],
  ])("titles from %s", (_name, draft, description, title) => {
    expect(normalizeEntry(draft, description).title).toBe(title);
  });
});

describe("drafts and defaults", () => {
  it("defaults to a zero Other expense", () => {
    expect(defaultMoneyDetails("2024-01-05")).toEqual({
      entryType: "Expense",
      date: "2024-01-05",
      amount: "0.00",
      currency: "EUR",
      category: "Other",
      account: "",
      payee: "",
      tags: "",
    });
  });

  it.each([
    ["2024-05", "2024-05-17", "2024-05-17"],
    ["2024-04", "2024-05-17", "2024-04-01"],
    ["2024-05", "2024-05-17T10:00:00", "2024-05-17"],
  ])("a draft for %s on %s is dated %s", (month, today, date) => {
    const draft = newEntryDraft(month, "USD", today);
    expect(draft).toMatchObject({ date, currency: "USD", amount: "", entryType: "Expense" });
  });
});

describe("readMoneyDetails", () => {
  const note = (properties?: unknown[]) => ({
    id: "note:1",
    type: "item",
    created: "2024-02-03T09:00:00",
    body: { folder: "folder:notes-inbox", ...(properties ? { properties } : {}) },
  });
  const prop = (value: unknown) => ({
    id: "vanta-product-details",
    name: "Record details",
    type: "text",
    value,
  });

  it("reads and validates the stored details", () => {
    const { tags: _t, ...stored } = base;
    expect(readMoneyDetails(note([prop(JSON.stringify(stored))]))).toEqual({ ...stored, tags: "" });
  });

  it.each([
    ["no property", note()],
    ["an empty text", note([prop("")])],
    ["no body facet", { id: "note:1", type: "item", created: "2024-02-03T09:00:00" }],
  ])("falls back to the defaults of the creation day with %s", (_name, record) => {
    expect(readMoneyDetails(record)).toEqual(defaultMoneyDetails("2024-02-03"));
  });

  it("refuses stored details that fail validation", () => {
    expect(() => readMoneyDetails(note([prop(JSON.stringify({ ...base, amount: "-1" }))]))).toThrow(
      "Enter a positive amount with up to two decimal places",
    );
  });
});

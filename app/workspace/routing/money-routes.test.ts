import { describe, expect, it } from "vitest";
import { finance, note, txn } from "../../money/test-support";
import { moneyRoute, normaliseView, parseRoute, withView } from "./money-routes";
import { recordScreen } from "./record-router";

describe("view keys", () => {
  it.each([
    ["expenses", "expenses"],
    ["rules", "rules"],
    ["Expenses", "overview"],
    ["", "overview"],
    [null, "overview"],
    ["expense", "overview"],
    ["constructor", "overview"],
  ])("%s → %s", (raw, view) => expect(normaliseView(raw)).toBe(view));
});

describe("parseRoute", () => {
  it.each([
    ["#/notes?library=all&view=", { kind: "money", folderId: null, view: "overview" }],
    ["#/notes?library=all&view=Expenses", { kind: "money", folderId: null, view: "overview" }],
    ["#/notes?library=all&view=rules", { kind: "money", folderId: null, view: "rules" }],
    ["#/notes", { kind: "money", folderId: null, view: "overview" }],
    ["#/notes/f/trips?view=income", { kind: "money", folderId: "folder:trips", view: "income" }],
    ["#/notes/coffee-2", { kind: "record", slug: "coffee-2" }],
    ["#/", { kind: "replace", to: "#/notes" }],
    ["#/inbox", { kind: "replace", to: "#/notes" }],
    ["", { kind: "replace", to: "#/notes" }],
    ["#/settings", { kind: "unknown" }],
    ["#/notes/%E0%A4%A", { kind: "unknown" }],
  ])("%s", (hash, expected) => {
    const route = parseRoute(hash);
    const { query: _query, ...rest } = route as typeof route & { query?: unknown };
    expect(rest).toEqual(expected);
  });
});

it("replaces only the view query and keeps the others", () => {
  expect(withView("#/notes?library=all&view=income&x=1", "budgets")).toBe(
    "#/notes?library=all&view=budgets&x=1",
  );
  expect(withView("#/notes/f/trips", "expenses")).toBe("#/notes/f/trips?view=expenses");
  expect(moneyRoute("rules")).toBe("#/notes?library=all&view=rules");
  expect(parseRoute(moneyRoute("income", "folder:a b"))).toMatchObject({
    folderId: "folder:a b",
    view: "income",
  });
});

describe("record router", () => {
  it.each([
    [
      "an account",
      finance({ kind: "account", name: "Cash", currency: "EUR", date: "2026-01-01", opening: "0.00" }),
      "accounts",
    ],
    [
      "a category rule",
      finance({
        kind: "rule",
        payee: "Spar",
        match: "Exact",
        direction: "Expense",
        currency: "EUR",
        category: "Groceries",
        tags: "",
        enabled: true,
      }),
      "rules",
    ],
    [
      "a rollover policy",
      finance({ kind: "rollover", category: "Home", currency: "EUR", start: "2026-01", enabled: true }),
      "accounts",
    ],
    ["a schedule", note({}, [{ id: "vanta-money-schedule", value: "{}" }]), "recurring"],
    ["a transaction", txn(), "transaction"],
    ["a plain note", note(), "transaction"],
  ])("%s", (_name, record, screen) => {
    expect(recordScreen(record)).toBe(screen);
  });
});

import { describe, expect, it } from "vitest";
import {
  canResetFilters,
  hasNarrowingFilter,
  initialPageState,
  pageReducer,
  type PageAction,
  type PageState,
} from "./page-state";
import { createViewMemory, viewMemoryKey } from "./view-memory";

const filtered: PageState = {
  ...initialPageState("expenses", "2026-10"),
  currency: "USD",
  period: "all",
  query: "rent",
  category: "home",
  account: "checking",
  tag: "work",
  sort: "amount",
};

describe("page reducer", () => {
  it("switching view clears search, category, account, tag and period but keeps month, currency and sort", () => {
    const next = pageReducer(filtered, { type: "view", view: "income" });
    expect(next).toEqual({
      ...filtered,
      view: "income",
      query: "",
      category: "",
      account: "",
      tag: "",
      period: "month",
    });
  });

  it("a chart bar switches to expenses with its category key", () => {
    expect(pageReducer(filtered, { type: "view", view: "expenses", category: " Groceries " })).toMatchObject({
      view: "expenses",
      category: "groceries",
      query: "",
    });
  });

  it.each<[string, PageAction, Partial<PageState>]>([
    ["a valid month", { type: "month", month: "2026-11" }, { month: "2026-11" }],
    ["month 13 is not kept", { type: "month", month: "2026-13" }, { month: "2026-10" }],
    ["partial text is not kept", { type: "month", month: "2026-1" }, { month: "2026-10" }],
    [
      "previous month across a year",
      { type: "shift-month", by: -10, currentMonth: "2030-01" },
      { month: "2025-12" },
    ],
    ["next month", { type: "shift-month", by: 1, currentMonth: "2030-01" }, { month: "2026-11" }],
    ["an unknown currency is ignored", { type: "currency", currency: "XYZ" }, { currency: "USD" }],
    ["a known currency", { type: "currency", currency: "GBP" }, { currency: "GBP" }],
    ["filters are stored as keys", { type: "account", account: " Credit Card " }, { account: "credit card" }],
    [
      "reset clears four filters and the period",
      { type: "reset-filters" },
      { query: "", category: "", account: "", tag: "", period: "month", sort: "amount", currency: "USD" },
    ],
  ])("%s", (_name, action, expected) => {
    expect(pageReducer(filtered, action)).toMatchObject(expected);
  });

  it.each<[string, Partial<PageState>, boolean, boolean]>([
    ["nothing set", {}, false, false],
    ["all dates only", { period: "all" }, false, true],
    ["a tag search", { query: "#work" }, true, true],
    ["blank search", { query: "   " }, false, false],
    ["a category", { category: "home" }, true, true],
  ])("%s: narrowing %s, reset %s", (_name, fields, narrowing, reset) => {
    const state = { ...initialPageState("expenses", "2026-10"), ...fields };
    expect(hasNarrowingFilter(state)).toBe(narrowing);
    expect(canResetFilters(state)).toBe(reset);
  });
});

describe("view memory", () => {
  const page = (query: string) => ({
    filters: { ...initialPageState("expenses", "2026-10"), query },
    scrollTop: 40,
  });

  it("keeps the newest twenty keys: the 21st forgets the first", () => {
    const memory = createViewMemory();
    for (let i = 0; i < 21; i++) memory.remember(`money:all:k${i}`, page(`q${i}`));
    expect(memory.recall("money:all:k0")).toBeNull();
    expect(memory.recall("money:all:k1")?.filters.query).toBe("q1");
    expect(memory.recall("money:all:k20")?.scrollTop).toBe(40);
    expect(memory.keys()).toHaveLength(20);
  });

  it("storing a kept key again moves it to the newest place", () => {
    const memory = createViewMemory(2);
    memory.remember("a", page("1"));
    memory.remember("b", page("2"));
    memory.remember("a", page("3"));
    memory.remember("c", page("4"));
    expect(memory.keys()).toEqual(["a", "c"]);
    expect(memory.recall("a")?.filters.query).toBe("3");
  });

  it.each([
    [null, "budgets", "money:all:budgets"],
    ["folder:trips", "overview", "money:folder:trips:overview"],
  ])("key for %s %s", (folder, view, key) => expect(viewMemoryKey(folder, view)).toBe(key));
});

import { describe, expect, it } from "vitest";
import {
  categoryTotals,
  distinctValues,
  filterTransactions,
  filteredAmount,
  listTotal,
  newestMatches,
  rankedMatches,
  titleRank,
  recentRows,
  searchTransactions,
  seriesScale,
  shiftMonth,
  sixMonthSeries,
  spendingShares,
  tagList,
  type ListFilter,
} from "./figures";
import { txnRow } from "./test-support";

const SPLIT = JSON.stringify([
  { amount: "30.00", category: "Groceries" },
  { amount: "20.00", category: "Home" },
]);

describe("shiftMonth", () => {
  it.each([
    ["2024-01", -1, "2023-12"],
    ["2024-12", 1, "2025-01"],
    ["2024-05", -17, "2022-12"],
    ["2024-05", 0, "2024-05"],
  ])("%s by %i is %s", (month, k, result) => {
    expect(shiftMonth(month, k)).toBe(result);
  });

  it.each(["2024-13", "2024-1", "", "2024-00"])("an invalid month %s gives the current month", (month) => {
    expect(shiftMonth(month, 3, () => "2030-07")).toBe("2030-07");
  });
});

describe("sixMonthSeries", () => {
  it("covers the viewed month and the five before it, per currency", () => {
    const rows = [
      txnRow({ date: "2024-05-31", amount: "10.00", entryType: "Income" }),
      txnRow({ date: "2024-05-01", amount: "4.00" }),
      txnRow({ date: "2023-12-15", amount: "1.50" }),
      txnRow({ date: "2023-11-30", amount: "99.00" }),
      txnRow({ date: "2024-05-02", amount: "50.00", entryType: "Budget" }),
      txnRow({ date: "2024-05-02", amount: "7.00", currency: "USD" }),
    ];
    const series = sixMonthSeries(rows, "2024-05", "EUR");
    expect(series.map((p) => p.month)).toEqual([
      "2023-12",
      "2024-01",
      "2024-02",
      "2024-03",
      "2024-04",
      "2024-05",
    ]);
    expect(series[0]).toEqual({ month: "2023-12", income: 0, expense: 150, net: -150 });
    expect(series[5]).toEqual({ month: "2024-05", income: 1000, expense: 400, net: 600 });
    expect(seriesScale(series)).toBe(1000);
    expect(seriesScale(sixMonthSeries([], "2024-05", "EUR"))).toBe(1);
  });
});

describe("categoryTotals", () => {
  it("adds split allocations to each category, largest first, labelled by the first form met", () => {
    const rows = [
      txnRow({ date: "2024-05-02", amount: "50.00", category: "Split transaction", splits: SPLIT }),
      txnRow({ date: "2024-05-03", amount: "20.00", category: " home " }),
      txnRow({ date: "2024-05-03", amount: "5.00", category: "Beta" }),
      txnRow({ date: "2024-05-03", amount: "5.00", category: "alpha" }),
      txnRow({ date: "2024-05-03", amount: "5.00", category: "alpha", entryType: "Income" }),
      txnRow({ date: "2024-06-03", amount: "5.00", category: "alpha" }),
    ];
    const totals = categoryTotals(rows, "2024-05", "EUR", "Expense");
    expect(totals).toEqual([
      { key: "home", label: "Home", total: 4000 },
      { key: "groceries", label: "Groceries", total: 3000 },
      { key: "alpha", label: "alpha", total: 500 },
      { key: "beta", label: "Beta", total: 500 },
    ]);
    expect(spendingShares(totals, 2)).toEqual([
      { key: "home", label: "Home", total: 4000, share: 50 },
      { key: "groceries", label: "Groceries", total: 3000, share: 38 },
    ]);
  });
});

const filter = (fields: Partial<ListFilter>): ListFilter => ({
  month: "2024-05",
  currency: "EUR",
  period: "month",
  type: "",
  category: "",
  account: "",
  tag: "",
  query: "",
  sort: "date",
  ...fields,
});

describe("filterTransactions", () => {
  const split = txnRow(
    { date: "2024-05-02", amount: "50.00", category: "Split", splits: SPLIT },
    { id: "note:split" },
  );
  const tagged = txnRow(
    { date: "2024-05-04", amount: "100.00", tags: "Work, travel", account: " Checking " },
    { id: "note:tagged" },
  );
  const memo = txnRow(
    { date: "2024-05-03", amount: "99.99", category: "Home" },
    { id: "note:memo", memo: "see #work notes" },
  );
  const june = txnRow({ date: "2024-06-01", amount: "1.00" }, { id: "note:june" });
  const usd = txnRow({ date: "2024-05-01", amount: "1.00", currency: "USD" }, { id: "note:usd" });
  const income = txnRow(
    { date: "2024-05-05", amount: "3.00", entryType: "Income" },
    { id: "note:income", title: "Alpha pay" },
  );
  const rows = [split, tagged, memo, june, usd, income];
  const ids = (f: Partial<ListFilter>) => filterTransactions(rows, filter(f)).map((r) => r.record.id);

  it.each([
    [
      "the month in the currency, newest first",
      {},
      ["note:income", "note:tagged", "note:memo", "note:split"],
    ],
    [
      "all dates",
      { period: "all" as const },
      ["note:june", "note:income", "note:tagged", "note:memo", "note:split"],
    ],
    ["an entry type", { type: "Income" }, ["note:income"]],
    ["a category among the allocations", { category: "home" }, ["note:memo", "note:split"]],
    ["an account key", { account: "checking" }, ["note:tagged"]],
    ["a tag key", { tag: "work" }, ["note:tagged"]],
    ["a #tag query ignores memos", { query: " #WORK " }, ["note:tagged"]],
    ["a plain query looks everywhere", { query: "work" }, ["note:tagged", "note:memo"]],
    ["a query on the title", { query: "alpha" }, ["note:income"]],
    [
      "amounts numerically, largest first",
      { sort: "amount" as const },
      ["note:tagged", "note:memo", "note:split", "note:income"],
    ],
  ])("keeps %s", (_name, f, expected) => {
    expect(ids(f)).toEqual(expected);
  });

  it("totals only the filtered category's allocations while rows keep their full amount", () => {
    const shown = filterTransactions(rows, filter({ category: "home" }));
    expect(listTotal(shown, "home")).toBe(9999 + 2000);
    expect(filteredAmount(split.details, "home")).toBe(2000);
    expect(filteredAmount(split.details)).toBe(5000);
    expect(listTotal(shown)).toBe(9999 + 5000);
  });

  it("sorts by title in locale order and breaks date ties by update time, then id", () => {
    const a = txnRow(
      { date: "2024-05-02" },
      { id: "note:b", title: "banana", updated: "2024-05-02T10:00:00" },
    );
    const b = txnRow(
      { date: "2024-05-02" },
      { id: "note:a", title: "Apple", updated: "2024-05-02T10:00:00" },
    );
    const c = txnRow(
      { date: "2024-05-02" },
      { id: "note:c", title: "cherry", updated: "2024-05-02T11:00:00" },
    );
    expect(filterTransactions([a, b, c], filter({ sort: "title" })).map((r) => r.record.title)).toEqual([
      "Apple",
      "banana",
      "cherry",
    ]);
    expect(filterTransactions([a, b, c], filter({})).map((r) => r.record.id)).toEqual([
      "note:c",
      "note:a",
      "note:b",
    ]);
  });

  it("shows the four newest rows of a type as recent", () => {
    const many = Array.from({ length: 6 }, (_, i) =>
      txnRow({ date: `2024-05-0${i + 1}` }, { id: `note:r${i}` }),
    );
    expect(recentRows([...many, june], "2024-05", "EUR", "Expense").map((r) => r.record.id)).toEqual([
      "note:r5",
      "note:r4",
      "note:r3",
      "note:r2",
    ]);
  });

  it("searches every currency and period, newest first", () => {
    expect(searchTransactions(rows, "EUR").map((r) => r.record.id)).toEqual([
      "note:june",
      "note:income",
      "note:tagged",
      "note:memo",
      "note:split",
    ]);
    expect(searchTransactions(rows, "usd").map((r) => r.record.id)).toEqual(["note:usd"]);
  });

  it.each([
    ["", 3],
    ["EUR", 2],
    ["eur", 10],
    ["usd", 1],
    ["#nothing", 5],
    ["EUR", 0],
  ])("newest %j matches up to %i are the search's first ones", (query, limit) => {
    expect(newestMatches(rows, query, limit)).toEqual(searchTransactions(rows, query).slice(0, limit));
  });
});

describe("ranked matches", () => {
  const titled = (title: string, date: string) =>
    txnRow({ date, category: "Home" }, { id: `note:${title.replace(/\W/g, "")}`, title });
  const rows = [
    titled("Current account", "2024-05-09"),
    titled("January rent", "2024-01-31"),
    titled("Rent", "2024-02-01"),
    titled("Parent gift", "2024-05-08"),
    titled("Rent-a-car", "2024-03-01"),
  ];

  it("puts titles starting with the text first, then a word starting with it, then the rest", () => {
    expect(rankedMatches(rows, "rent", 10).map((r) => r.record.title)).toEqual([
      "Rent-a-car",
      "Rent",
      "January rent",
      "Current account",
      "Parent gift",
    ]);
    expect(rankedMatches(rows, "rent", 2).map((r) => r.record.title)).toEqual(["Rent-a-car", "Rent"]);
  });

  it.each([
    ["Rent", "rent", 0],
    ["January rent", "rent", 1],
    ["Current rent", "rent", 1],
    ["Current", "rent", 2],
    ["Café (rent)", "rent", 1],
    ["Žito rent", "žito", 0],
  ])("%j for %j ranks %i", (title, query, rank) => {
    expect(titleRank(title, query)).toBe(rank);
  });

  it("keeps a tag search newest first", () => {
    expect(rankedMatches(rows, "#x", 5)).toEqual(newestMatches(rows, "#x", 5));
  });
});

describe("distinct values", () => {
  const rows = [
    txnRow({ category: "Split", amount: "50.00", splits: SPLIT, payee: " Corner ", tags: "#Work, travel" }),
    txnRow({ category: "groceries", payee: "corner", tags: "work, Zed" }),
    txnRow({ category: "Apples", payee: "", tags: "" }),
  ];
  it("keeps the first written form per lower-cased value, in locale order", () => {
    expect(distinctValues(rows, "category")).toEqual(["Apples", "Groceries", "Home"]);
    expect(distinctValues(rows, "payee")).toEqual(["Corner"]);
    expect(tagList(rows)).toEqual(["travel", "Work", "Zed"]);
  });
});

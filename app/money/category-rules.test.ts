import { describe, expect, it } from "vitest";
import {
  applyRuleToDraft,
  appendTagText,
  formRuleSuggestion,
  matchCategoryRule,
  ruleButtonLabel,
  type CategoryRule,
} from "./category-rules";
import { financeRow } from "./test-support";

const rule = (fields: Partial<CategoryRule>): CategoryRule => ({
  kind: "rule",
  payee: "coffee",
  match: "Contains",
  direction: "Expense",
  currency: "EUR",
  category: "Dining",
  tags: "",
  enabled: true,
  ...fields,
});

const expense = (payee: string, extra: Record<string, string> = {}) => ({
  entryType: "Expense",
  currency: "EUR",
  payee,
  ...extra,
});

describe("matchCategoryRule", () => {
  it("prefers Exact rules over Contains rules whatever their ids", () => {
    const finance = [
      financeRow("note:a", rule({ payee: "coffee", category: "Contains wins?" })),
      financeRow("note:z", rule({ payee: "Coffee Bar", match: "Exact", category: "Exact" })),
    ];
    expect(matchCategoryRule(finance, expense("coffee bar"))?.category).toBe("Exact");
  });

  it("decides between matching Contains rules by record id", () => {
    const finance = [
      financeRow("note:b", rule({ category: "B" })),
      financeRow("note:a", rule({ category: "A" })),
    ];
    expect(matchCategoryRule(finance, expense("Coffee shop"))?.category).toBe("A");
  });

  it("skips disabled rules, other directions and currencies", () => {
    const finance = [
      financeRow("note:a", rule({ enabled: false, category: "Off" })),
      financeRow("note:b", rule({ category: "On" })),
    ];
    expect(matchCategoryRule(finance, expense("coffee"))?.category).toBe("On");
    expect(matchCategoryRule([finance[0]!], expense("coffee"))).toBeNull();
    expect(matchCategoryRule(finance, expense("coffee", { entryType: "Income" }))).toBeNull();
    expect(matchCategoryRule(finance, expense("coffee", { currency: "USD" }))).toBeNull();
    expect(matchCategoryRule(finance, expense("coffee", { entryType: "Budget" }))).toBeNull();
  });

  it.each([
    ["a padded upper-case payee containing the rule", "  STARBUCKS 42 ", "Contains", "starbucks", true],
    ["exact ignores case and outer spaces", " Corner Shop ", "Exact", "corner shop", true],
    ["exact needs the whole payee", "Corner Shop 2", "Exact", "corner shop", false],
    ["an empty payee matches nothing", "   ", "Contains", "x", false],
  ] as const)("%s", (_name, payee, match, rulePayee, hit) => {
    const finance = [financeRow("note:a", rule({ payee: rulePayee, match }))];
    expect(matchCategoryRule(finance, expense(payee)) !== null).toBe(hit);
  });

  it("ignores finance rows of other kinds", () => {
    expect(
      matchCategoryRule([financeRow("note:a", { kind: "account", name: "coffee" })], expense("coffee")),
    ).toBeNull();
  });
});

describe("applying a suggestion", () => {
  it("merges tags without repeats in the entry forms", () => {
    const draft = { category: "", tags: "work, travel", other: 1 };
    expect(applyRuleToDraft(draft, rule({ tags: "Work" }))).toEqual({
      category: "Dining",
      tags: "work, travel",
      other: 1,
    });
    expect(applyRuleToDraft({ category: "x", tags: "" }, rule({ tags: "#Food, food, Lunch" })).tags).toBe(
      "Food, Lunch",
    );
  });

  it("labels the button with the tags only when there are some", () => {
    expect(ruleButtonLabel(rule({}))).toBe("Apply payee rule: Dining");
    expect(ruleButtonLabel(rule({ tags: "food" }))).toBe("Apply payee rule: Dining · food");
  });

  it("offers nothing to a draft with splits", () => {
    const finance = [financeRow("note:a", rule({}))];
    expect(formRuleSuggestion(finance, { ...expense("coffee"), splits: "[]" })).toBeNull();
    expect(formRuleSuggestion(finance, { ...expense("coffee"), splits: "" })?.category).toBe("Dining");
  });

  it("appends tags as text in the import review, keeping repeats, cut to 300", () => {
    expect(appendTagText("work", "work, food")).toBe("work, work, food");
    expect(appendTagText("", "food")).toBe("food");
    expect(appendTagText("work", "")).toBe("work");
    expect(appendTagText("a".repeat(299), "b")).toHaveLength(300);
  });
});

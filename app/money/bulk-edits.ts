// Changes made to many transactions at once (a list's selection): the new details of one
// row for an edit, the rule suggestion of each row, and the exact total of a selection.
// Split transactions keep their splits: a category change or a rule would drop them.
//
//   editedDetails(details, { kind: "category", category: "Groceries" })   // null when nothing changes
//   selectionTotals(rows)   // [{ currency: "EUR", cents: -12345 }], income counted in, spending out
import { addCents, amountToCents } from "./amounts";
import { categoryRuleMatcher, applyRuleToDraft, type CategoryRule, type RuleSource } from "./category-rules";
import { MAX_DETAIL_LENGTH, parseTags, type MoneyDetails } from "./money-details";

export type BulkEdit =
  | { readonly kind: "category"; readonly category: string }
  | { readonly kind: "add-tag"; readonly tag: string }
  | { readonly kind: "remove-tag"; readonly tag: string }
  | { readonly kind: "account"; readonly account: string };

const hasSplits = (details: Readonly<MoneyDetails>) =>
  typeof details.splits === "string" && details.splits.trim() !== "";

const tagKey = (tag: string) => tag.trim().replace(/^#+/, "").trim().toLowerCase();

/** A tag as typed ("#Work", " work ") in the form it is stored ("Work"); empty when blank. */
export function cleanTag(text: string): string {
  return text.trim().replace(/^#+/, "").trim();
}

/** The details after the edit, or null when the edit leaves this row as it is. */
export function editedDetails(details: Readonly<MoneyDetails>, edit: BulkEdit): MoneyDetails | null {
  switch (edit.kind) {
    case "category": {
      const category = edit.category.trim();
      if (hasSplits(details) || details.category === category) return null;
      return { ...details, category };
    }
    case "account": {
      const account = edit.account.trim();
      return details.account === account ? null : { ...details, account };
    }
    case "add-tag": {
      const tags = parseTags(details.tags);
      const tag = cleanTag(edit.tag);
      if (tags.some((t) => t.toLowerCase() === tag.toLowerCase())) return null;
      return { ...details, tags: [...tags, tag].join(", ") };
    }
    case "remove-tag": {
      const tags = parseTags(details.tags);
      const kept = tags.filter((t) => t.toLowerCase() !== tagKey(edit.tag));
      return kept.length === tags.length ? null : { ...details, tags: kept.join(", ") };
    }
  }
}

/** Why an edit cannot run at all, or null: blank names and texts over the stored limit. */
export function editProblem(edit: BulkEdit): string | null {
  const text =
    edit.kind === "category"
      ? edit.category.trim()
      : edit.kind === "account"
        ? edit.account.trim()
        : cleanTag(edit.tag);
  if (text === "") {
    return edit.kind === "category"
      ? "Enter a category."
      : edit.kind === "account"
        ? "Enter an account."
        : "Enter a tag.";
  }
  if (text.length > MAX_DETAIL_LENGTH) return "Use at most 300 characters.";
  if ((edit.kind === "add-tag" || edit.kind === "remove-tag") && text.includes(",")) {
    return "Enter one tag without commas.";
  }
  return null;
}

export interface RuleChange<R> {
  readonly row: R;
  readonly rule: CategoryRule;
  /** The details with the rule applied (category, and its tags merged without repeats). */
  readonly details: MoneyDetails;
}

/**
 * What the category rules suggest for each row, in the rows' order: only rows a rule
 * matches, that it would change, and that have no splits.
 */
export function ruleChanges<R extends { details: Readonly<MoneyDetails> }>(
  finance: readonly RuleSource[],
  rows: readonly R[],
): RuleChange<R>[] {
  const match = categoryRuleMatcher(finance);
  const out: RuleChange<R>[] = [];
  for (const row of rows) {
    if (hasSplits(row.details)) continue;
    const rule = match(row.details);
    if (!rule) continue;
    const details = applyRuleToDraft({ ...row.details }, rule);
    if (details.category === row.details.category && details.tags === row.details.tags) continue;
    out.push({ row, rule, details });
  }
  return out;
}

export interface CurrencyTotal {
  readonly currency: string;
  readonly cents: number;
}

/**
 * The net of the rows per currency, in the order the currencies first appear: income
 * counts in, expenses out, budget entries as planned amounts. Exact in minor units.
 */
export function selectionTotals(rows: readonly { details: Readonly<MoneyDetails> }[]): CurrencyTotal[] {
  const totals = new Map<string, number>();
  for (const { details } of rows) {
    const cents = amountToCents(details.amount, details.currency);
    const signed = details.entryType === "Expense" ? -cents : cents;
    totals.set(details.currency, addCents(totals.get(details.currency) ?? 0, signed));
  }
  return [...totals].map(([currency, cents]) => ({ currency, cents }));
}

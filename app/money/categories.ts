// Category lists and the suggestions offered while a draft is edited.
// Names (categories, accounts, payees, tags) compare trimmed and lower-cased.
import { MAX_DETAIL_LENGTH, parseTags } from "./money-details";

export const EXPENSE_CATEGORIES: readonly string[] = [
  "Groceries",
  "Dining out",
  "Home",
  "Transport",
  "Health",
  "Shopping",
  "Subscriptions",
  "Entertainment",
  "Travel",
  "Other",
];

export const INCOME_CATEGORIES: readonly string[] = [
  "Salary",
  "Freelance",
  "Business",
  "Gifts",
  "Interest",
  "Refunds",
  "Other",
];

export const DEFAULT_TAGS: readonly string[] = [
  "Essential",
  "Recurring",
  "Work",
  "Personal",
  "Holiday",
  "Tax",
];

/** The comparison key of a category, account, payee or tag name. */
export function nameKey(text: string): string {
  return text.trim().toLowerCase();
}

/** The default list for a draft's direction: income has its own, expenses and budgets share one. */
export function defaultCategories(entryType: string): readonly string[] {
  return entryType === "Income" ? INCOME_CATEGORIES : EXPENSE_CATEGORIES;
}

/** The one-tap shortcuts: the first five entries of the default list. */
export function categoryShortcuts(entryType: string): readonly string[] {
  return defaultCategories(entryType).slice(0, 5);
}

/**
 * The categories offered for a draft: those already used (distinct, as the views
 * compute them) followed by the default list, dropping exact repeats only.
 */
export function categoryChoices(used: readonly string[], entryType: string): string[] {
  const seen = new Set<string>();
  const choices: string[] = [];
  for (const category of [...used, ...defaultCategories(entryType)]) {
    if (seen.has(category)) continue;
    seen.add(category);
    choices.push(category);
  }
  return choices;
}

/**
 * Tag suggestions: tags already used, then the defaults; exact repeats and tags
 * already applied (case-insensitively) dropped; only those that still fit the
 * 300-character tags text once added; at most six.
 */
export function tagSuggestions(used: readonly string[], appliedText: string): string[] {
  const applied = parseTags(appliedText);
  const appliedKeys = new Set(applied.map((tag) => tag.toLowerCase()));
  const joinedLength = applied.join(", ").length;
  const seen = new Set<string>();
  const suggestions: string[] = [];
  for (const tag of [...used, ...DEFAULT_TAGS]) {
    if (suggestions.length >= 6) break;
    if (seen.has(tag)) continue;
    seen.add(tag);
    if (appliedKeys.has(tag.toLowerCase())) continue;
    const length = applied.length === 0 ? tag.length : joinedLength + 2 + tag.length;
    if (length > MAX_DETAIL_LENGTH) continue;
    suggestions.push(tag);
  }
  return suggestions;
}

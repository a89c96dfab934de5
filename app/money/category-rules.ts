// Category rules: a payee remembered with a category and tags, offered as a
// suggestion that the user applies by hand. Rules never change saved entries.

import { parseTags } from "./money-details";

export interface CategoryRule {
  kind: "rule";
  payee: string;
  match: "Exact" | "Contains";
  direction: "Expense" | "Income";
  currency: string;
  category: string;
  tags: string;
  enabled: boolean;
}

/** What matching needs of a finance row: its record id and its data object. */
export interface RuleSource {
  record: { id: string };
  data: { kind: string } & Record<string, unknown>;
}

export interface RuleDetails {
  entryType: string;
  currency: string;
  payee: string;
}

const key = (text: string): string => text.trim().toLowerCase();

interface OrderedRule {
  id: string;
  rule: CategoryRule;
  /** The rule's payee trimmed and lower-cased. */
  payee: string;
}

/** Enabled-or-not rules in matching order: every Exact rule first, then by record id. */
export function orderedRules(finance: readonly RuleSource[]): OrderedRule[] {
  const rules = finance
    .filter((row) => row.data.kind === "rule")
    .map((row) => {
      const rule = row.data as unknown as CategoryRule;
      return { id: row.record.id, rule, payee: typeof rule.payee === "string" ? key(rule.payee) : "" };
    });
  return rules.sort((a, b) => {
    const ga = a.rule.match === "Exact" ? 0 : 1;
    const gb = b.rule.match === "Exact" ? 0 : 1;
    return ga - gb || a.id.localeCompare(b.id);
  });
}

function matchOrdered(rules: readonly OrderedRule[], details: RuleDetails): CategoryRule | null {
  const payee = key(details.payee);
  if (payee === "") return null;
  for (const { rule, payee: wanted } of rules) {
    if (rule.enabled !== true || rule.direction !== details.entryType || rule.currency !== details.currency)
      continue;
    if (wanted === "") continue;
    if (rule.match === "Exact" ? payee === wanted : rule.match === "Contains" && payee.includes(wanted))
      return rule;
  }
  return null;
}

/** The winning rule for the details, or null. */
export function matchCategoryRule(finance: readonly RuleSource[], details: RuleDetails): CategoryRule | null {
  return matchOrdered(orderedRules(finance), details);
}

/** A matcher that orders the rules once, for matching many rows (the import review). */
export function categoryRuleMatcher(
  finance: readonly RuleSource[],
): (details: RuleDetails) => CategoryRule | null {
  const rules = orderedRules(finance);
  return (details) => matchOrdered(rules, details);
}

/** Label of the entry form's suggestion button. */
export function ruleButtonLabel(rule: CategoryRule): string {
  const tags = rule.tags.trim();
  return `Apply payee rule: ${rule.category}` + (tags ? ` · ${rule.tags}` : "");
}

/** The rule an entry form offers for its draft; none while the draft has splits. */
export function formRuleSuggestion(
  finance: readonly RuleSource[],
  draft: RuleDetails & { splits?: string | undefined },
): CategoryRule | null {
  if (typeof draft.splits === "string" && draft.splits.trim() !== "") return null;
  return matchCategoryRule(finance, draft);
}

/** Applies a rule to a form draft: its category, and the tags merged without repeats. */
export function applyRuleToDraft<D extends { category: string; tags?: string | undefined }>(
  draft: D,
  rule: CategoryRule,
): D {
  const tags = parseTags(`${draft.tags ?? ""},${rule.tags}`)
    .join(", ")
    .slice(0, 300);
  return { ...draft, category: rule.category, tags };
}

/** Appends suggested tags as text, as the import review does (repeats are kept). */
export function appendTagText(current: string, extra: string): string {
  const parts = [current, extra].filter((t) => t.trim() !== "");
  return parts.join(", ").slice(0, 300);
}

// The entry form's suggestion lists, computed once per vault state (a state never
// changes, so a WeakMap keyed by it holds them) and not again on each keystroke. A
// state whose rows were patched from the previous state's takes over that state's
// counts and updates them from the patch instead of a pass over every row.
import { accountRows, financeRowsOf, findAccount, isClosedAccount } from "../../money/accounts";
import { categoryChoices, nameKey } from "../../money/categories";
import { categoryRuleMatcher, type CategoryRule } from "../../money/category-rules";
import { DistinctCounts, type Contribution } from "../../money/distinct-counts";
import { parseTags } from "../../money/money-details";
import {
  allocationsOf,
  lastUsedCategory,
  rowsChangeOf,
  transactionRows,
  type CategorySuggestion,
} from "../../money/transactions";
import type { TransactionRow } from "../../money/transactions";
import type { VaultState } from "../../store/types";
import type { EntryDraft } from "./entry-draft";

export interface EntrySuggestions {
  readonly rows: readonly TransactionRow[];
  readonly categories: (entryType: string) => readonly string[];
  readonly payees: readonly string[];
  /** Open accounts of the currency first, then names used on entries that match no account. */
  readonly accounts: (currency: string) => readonly string[];
  /** Whether an account (open or closed) of this name and currency exists. */
  readonly accountExists: (name: string, currency: string) => boolean;
  readonly tags: readonly string[];
  readonly rule: (draft: EntryDraft) => CategoryRule | null;
  /** `lastUsedCategory` over the rows of that payee only, so typing a payee stays cheap. */
  readonly lastUsed: (payee: string, entryType: string, currency: string) => CategorySuggestion | null;
}

const perState = new WeakMap<object, EntrySuggestions>();

function memoByKey<T>(build: (key: string) => T): (key: string) => T {
  const cache = new Map<string, T>();
  return (key) => {
    let value = cache.get(key);
    if (value === undefined) {
      value = build(key);
      cache.set(key, value);
    }
    return value;
  };
}

type Field = "category" | "payee" | "account" | "tags";

const CONTRIBUTIONS: Record<Field, Contribution> = {
  category: (d) => (d.splits ? allocationsOf(d).map((a) => a.category) : [d.category]),
  payee: (d) => [d.payee],
  account: (d) => [d.account],
  tags: (d) => parseTags(d.tags),
};

const countsPerRows = new WeakMap<readonly TransactionRow[], Partial<Record<Field, DistinctCounts>>>();

/** The distinct values of a field over the rows, from the previous rows' counts where the rows were patched. */
function distinctOf(rows: readonly TransactionRow[], field: Field): readonly string[] {
  let counts = countsPerRows.get(rows);
  if (!counts) {
    counts = {};
    countsPerRows.set(rows, counts);
  }
  let held = counts[field];
  if (!held) {
    const change = rowsChangeOf(rows);
    const previous = change ? countsPerRows.get(change.from)?.[field] : undefined;
    held = (previous && change && previous.moveTo(change)) || DistinctCounts.of(rows, CONTRIBUTIONS[field]);
    counts[field] = held;
  }
  return held.sorted();
}

function withoutRepeats(values: readonly string[]): string[] {
  return [...new Set(values)];
}

/** The suggestion lists of a state; the lists are built lazily and kept with the state. */
export function entrySuggestions(state: VaultState): EntrySuggestions {
  const cached = perState.get(state);
  if (cached) return cached;
  const rows = transactionRows(state);
  let used: readonly string[] | null = null;
  let payees: readonly string[] | null = null;
  let tags: readonly string[] | null = null;
  let rowAccounts: readonly string[] | null = null;
  let matcher: ((draft: EntryDraft) => CategoryRule | null) | null = null;
  let byPayee: Map<string, TransactionRow[]> | null = null;
  const suggestions: EntrySuggestions = {
    rows,
    categories: memoByKey((entryType) => {
      used ??= distinctOf(rows, "category");
      return categoryChoices(used, entryType === "Income" ? "Income" : "Expense");
    }),
    get payees() {
      return (payees ??= distinctOf(rows, "payee"));
    },
    accounts: memoByKey((currency) => {
      rowAccounts ??= distinctOf(rows, "account");
      const all = accountRows(financeRowsOf(state), currency);
      const open = all.filter((a) => !isClosedAccount(a.record)).map((a) => a.data.name.trim());
      const unknown = rowAccounts.filter((name) => !findAccount(all, name, currency));
      return withoutRepeats([...open, ...unknown]);
    }),
    accountExists: (name, currency) =>
      findAccount(accountRows(financeRowsOf(state), currency), name, currency) !== undefined,
    get tags() {
      return (tags ??= distinctOf(rows, "tags"));
    },
    rule: (draft) => {
      if (draft.splits !== undefined) return null;
      matcher ??= categoryRuleMatcher(financeRowsOf(state));
      return matcher(draft);
    },
    lastUsed: (payee, entryType, currency) => {
      if (!byPayee) {
        byPayee = new Map();
        for (const row of rows) {
          const key = nameKey(row.details.payee);
          if (key === "") continue;
          const list = byPayee.get(key);
          if (list) list.push(row);
          else byPayee.set(key, [row]);
        }
      }
      return lastUsedCategory(byPayee.get(nameKey(payee)) ?? [], payee, entryType, currency);
    },
  };
  perState.set(state, suggestions);
  return suggestions;
}

/** The payee's last-used category, offered only when it differs from the draft's. */
export function lastUsedOffer(suggestions: EntrySuggestions, draft: EntryDraft): CategorySuggestion | null {
  const found = suggestions.lastUsed(draft.payee, draft.entryType, draft.currency);
  return found && found.category !== draft.category ? found : null;
}

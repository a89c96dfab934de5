// The entry form's suggestion lists, computed once per vault state (a state never
// changes, so a WeakMap keyed by it holds them) and not again on each keystroke.
import { accountRows, financeRowsOf } from "../../money/accounts";
import { categoryChoices, nameKey } from "../../money/categories";
import { categoryRuleMatcher, type CategoryRule } from "../../money/category-rules";
import { distinctValues, tagList } from "../../money/figures";
import { lastUsedCategory, transactionRows, type CategorySuggestion } from "../../money/transactions";
import type { TransactionRow } from "../../money/transactions";
import type { VaultState } from "../../store/types";
import type { EntryDraft } from "./entry-draft";

export interface EntrySuggestions {
  readonly rows: readonly TransactionRow[];
  readonly categories: (entryType: string) => readonly string[];
  readonly payees: readonly string[];
  readonly accounts: (currency: string) => readonly string[];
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
      used ??= distinctValues(rows, "category");
      return categoryChoices(used, entryType === "Income" ? "Income" : "Expense");
    }),
    get payees() {
      return (payees ??= distinctValues(rows, "payee"));
    },
    accounts: memoByKey((currency) => {
      rowAccounts ??= distinctValues(rows, "account");
      const named = accountRows(financeRowsOf(state), currency).map((a) => a.data.name.trim());
      return withoutRepeats([...rowAccounts, ...named]);
    }),
    get tags() {
      return (tags ??= tagList(rows));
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

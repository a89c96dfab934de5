// The lists' filter choices and the lookups a first "All dates" needs, kept per rows
// array; `warmUpSteps` lets the page build them while the window is idle, so the first
// switch to a list or to all dates after a change does not pay for a pass over every row.
import { nameKey } from "../../money/categories";
import { distinctValues, sortByDateNewest, tagList } from "../../money/figures";
import type { EntryType } from "../../money/money-details";
import { memoPerRows, rowsOfType, rowsSortedBy } from "../../money/row-index";
import type { TransactionRow } from "../../money/transactions";

type Rows = readonly TransactionRow[];

export interface ListChoices {
  categories: readonly string[];
  tags: readonly string[];
  accounts: readonly string[];
}

/** "Category filter" (of the entry type), "Tag filter" and "Account filter" choices. */
export function listChoices(rows: Rows, entryType: EntryType): ListChoices {
  return {
    categories: memoPerRows(rows, `category-choices:${entryType}`, () =>
      distinctValues(rowsOfType(rows, entryType), "category"),
    ),
    tags: memoPerRows(rows, "tag-choices", () => tagList(rows)),
    accounts: memoPerRows(rows, "account-choices", () => distinctValues(rows, "account")),
  };
}

/**
 * The "Category filter" choices with the filter's own category always among them: an
 * envelope's "View expenses" can filter on a category only budget entries have used.
 */
export function categoryChoices(rows: Rows, entryType: EntryType, current: string): readonly string[] {
  const own = listChoices(rows, entryType).categories;
  if (current === "" || own.some((c) => nameKey(c) === current)) return own;
  const all = memoPerRows(rows, "category-choices:all", () => distinctValues(rows, "category"));
  return [...own, all.find((c) => nameKey(c) === current) ?? current];
}

/** Small pieces of work, one per idle moment, each a single pass or sort over the rows. */
export function warmUpSteps(rows: Rows): (() => void)[] {
  return [
    () => listChoices(rows, "Expense"),
    () => listChoices(rows, "Income"),
    () => rowsSortedBy(rows, "date", sortByDateNewest),
  ];
}

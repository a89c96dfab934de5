// A suggestion list (the distinct payees, categories, accounts or tags of the rows) kept
// as counts of each written value, so a list made by patching the rows a little is
// brought up to date from the patch instead of a pass over every row. The sorted list
// is the one `distinctValues` gives over the same rows, and it stays the same array
// while no value comes or goes.
//
//   const payees = DistinctCounts.of(rows, (d) => [d.payee]);
//   payees.sorted()                                       // as distinctValues(rows, "payee")
//   const next = payees.moveTo(rowsChangeOf(nextRows)!)   // null: build again
import type { MoneyDetails } from "./money-details";
import type { RowsChange, TransactionRow } from "./transactions";

const collator = new Intl.Collator();

/** The written values one row adds to a list. */
export type Contribution = (details: Readonly<MoneyDetails>) => readonly string[];

function keyOf(raw: string): string {
  return raw.trim().toLowerCase();
}

export class DistinctCounts {
  /** Each written value and the rows' count of it, in the order a pass over the rows meets them. */
  private counts = new Map<string, number>();
  /** Written values per key (trimmed, lower case); only keys written more than one way matter. */
  private forms = new Map<string, Set<string>>();
  private list: string[] | null = null;
  /** False once a later list took these counts over. */
  private live = true;

  private constructor(private readonly contribution: Contribution) {}

  static of(rows: readonly TransactionRow[], contribution: Contribution): DistinctCounts {
    const out = new DistinctCounts(contribution);
    for (const row of rows) for (const raw of contribution(row.details)) out.add(raw);
    return out;
  }

  private add(raw: string): boolean {
    const n = this.counts.get(raw);
    this.counts.set(raw, (n ?? 0) + 1);
    if (n !== undefined) return false;
    const key = keyOf(raw);
    if (key === "") return false;
    const set = this.forms.get(key);
    if (set) set.add(raw);
    else this.forms.set(key, new Set([raw]));
    return true;
  }

  /** The sorted distinct values, first written form of each kept (as `distinctValues`). */
  sorted(): string[] {
    if (this.list === null) {
      const byKey = new Map<string, string>();
      for (const raw of this.counts.keys()) {
        const key = keyOf(raw);
        if (key !== "" && !byKey.has(key)) byKey.set(key, raw.trim());
      }
      this.list = [...byKey.values()].sort(collator.compare);
    }
    return this.list;
  }

  /**
   * These counts taken over by the rows `change` made (this object is spent), or null
   * where the patch could change which written form a value shows in (a value written
   * two ways and met at another place): the caller then builds the counts again.
   */
  moveTo(change: RowsChange): DistinctCounts | null {
    if (!this.live) return null;
    // This object's list must stay right for whoever holds it.
    this.sorted();
    const out = new DistinctCounts(this.contribution);
    out.counts = this.counts;
    out.forms = this.forms;
    this.live = false;
    // Whether the list of shown values changed; it is kept as it is otherwise.
    let changed = false;
    const drop = (raw: string): boolean => {
      const n = out.counts.get(raw);
      if (n === undefined) return false;
      const key = keyOf(raw);
      if (key !== "" && (out.forms.get(key)?.size ?? 0) > 1) return false;
      if (n > 1) out.counts.set(raw, n - 1);
      else {
        out.counts.delete(raw);
        if (key !== "") {
          out.forms.delete(key);
          changed = true;
        }
      }
      return true;
    };
    // A value first met in the middle of the rows: safe while its key has one form.
    const putInside = (raw: string): boolean => {
      const key = keyOf(raw);
      const known = out.counts.has(raw);
      if (!known && key !== "" && out.forms.has(key)) return false;
      if (known && key !== "" && (out.forms.get(key)?.size ?? 0) > 1) return false;
      changed = out.add(raw) || changed;
      return true;
    };
    for (const row of change.removed)
      for (const raw of this.contribution(row.details)) if (!drop(raw)) return null;
    for (const [before, after] of change.replaced) {
      const was = this.contribution(before.details);
      const now = this.contribution(after.details);
      if (was.length === now.length && was.every((raw, k) => raw === now[k])) continue;
      for (const raw of was) if (!drop(raw)) return null;
      for (const raw of now) if (!putInside(raw)) return null;
    }
    // Rows at the end come last in a pass: a new written form of a known value shows nothing new.
    for (const row of change.appended)
      for (const raw of this.contribution(row.details)) changed = out.add(raw) || changed;
    out.list = changed ? null : this.list;
    return out;
  }
}

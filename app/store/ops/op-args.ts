// The argument of every generic operation a screen may call, by name (the planning
// modules' operations are registered only to refuse, so they are not here).
import type { OpArgs } from "../types";

export interface BulkStep {
  op: string;
  args?: OpArgs;
}

export interface StoreOpArgs {
  "item.create": { id?: string; title: string; facets?: Record<string, unknown>; body?: string };
  "item.rename": { id: string; title: string };
  "page.archive": { id: string };
  "page.restore": { id: string };
  /** `base` is the content hash the editor started from; a stale one is refused. */
  "body.set": { id: string; body: string | null; base?: string };
  undo: { txId: string };
  redo: { txId: string };
  "view.bulk": { steps: BulkStep[]; label: string };
  "view.bulkOnline": { steps: BulkStep[]; label: string };
}

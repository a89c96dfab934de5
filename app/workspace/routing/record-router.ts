// Which screen shows a record opened at "#/notes/{slug}".
import { financeDataOf } from "../../money/accounts";
import { recordClass } from "../../money/record-class";
import type { VaultRecord } from "../../store/types";

export type RecordScreen = "accounts" | "rules" | "recurring" | "transaction";

export function recordScreen(record: VaultRecord): RecordScreen {
  switch (recordClass(record)) {
    case "finance":
      return financeDataOf(record)?.kind === "rule" ? "rules" : "accounts";
    case "schedule":
      return "recurring";
    case "transaction":
      return "transaction";
  }
}

/** The record with this slug, or null; archived records are not opened. */
export function recordBySlug(recs: ReadonlyMap<string, VaultRecord>, slug: string): VaultRecord | null {
  for (const record of recs.values()) if (record.slug === slug && !record.archived) return record;
  return null;
}

// Facet test shared by the views and the engine.
import type { Facet, VaultRecord } from "../types";

/** The record is an item and carries the facet (an array facet must be non-empty). */
export function hasFacet(rec: VaultRecord | undefined, facet: Facet): boolean {
  if (!rec || rec.type !== "item") return false;
  const value = rec[facet];
  if (value === undefined || value === null) return false;
  if (Array.isArray(value)) return value.length > 0;
  return true;
}

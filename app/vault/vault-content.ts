// The bridge from the sealing store to the record store: the current vault's
// content check and its conversion for use.
import type { VaultContent } from "../store/types";

// TODO(wire): the record store's checkVault/openVault once committed.
export function checkCurrentVault(doc: unknown): void {
  if (typeof doc !== "object" || doc === null) throw new Error("Invalid vault");
}

/** Converts an opened document (current or legacy) into the content the backend uses. */
export function openContent(doc: unknown): VaultContent {
  return doc as VaultContent;
}

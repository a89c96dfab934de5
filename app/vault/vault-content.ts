// The bridge from the sealing store to the record store: the current vault's
// content check and its conversion for use.
import { wasChecked } from "../store/backend/backend-checked";
import { validateVault } from "../store/backend/vault-check";
import { openVault } from "../store/backend/vault-open";
import type { VaultContent } from "../store/types";

export function checkCurrentVault(doc: unknown): void {
  // The backend checks every document it commits just before sealing it.
  if (wasChecked(doc)) return;
  validateVault(doc);
}

/** Converts an opened document (current or legacy) into the content the backend uses. */
export function openContent(doc: unknown, kind = "money"): VaultContent {
  return openVault(doc, kind);
}

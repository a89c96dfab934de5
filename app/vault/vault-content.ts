// The bridge from the sealing store to the record store: the current vault's
// content check and its conversion for use.
import { checkVault } from "../store/vault-check";
import type { VaultContent } from "../store/types";

export function checkCurrentVault(doc: unknown): void {
  checkVault(doc);
}

/** Converts an opened document (current or legacy) into the content the backend uses. */
export function openContent(doc: unknown): VaultContent {
  // TODO(wire): the record store's openVault (legacy conversion, notes-folder fix) once committed.
  return doc as VaultContent;
}

// Plugs the notes checks into the vault check: folder orders, note property lists
// and the notebook document. Idempotent.
import { registerVaultCheck } from "../store/backend/vault-check-hooks";
import { checkFolderOrder } from "./folder-order";
import { checkNotebook } from "./notebook-check";
import { checkNoteProperties } from "./property-check";

let registered = false;

export function registerNotesChecks(): void {
  if (registered) return;
  registered = true;
  registerVaultCheck("folderOrder", (record) => checkFolderOrder(record));
  registerVaultCheck("noteProperties", (properties) => checkNoteProperties(properties));
  registerVaultCheck("notebook", (notebook) => checkNotebook(notebook));
}

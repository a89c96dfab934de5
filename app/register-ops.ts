// Registers every operation and vault check before the shell opens a vault: the
// record store's catalogue (with the engine's own operations), the notes operations
// (with the notes checks) and the money operations (with the money checks). Each registration runs once.
import { registerMoneyOps } from "./money/ops";
import { registerNotesOps } from "./notes/ops";
import { registerCatalogue } from "./store/engine/catalogue";

export function registerOperations(): void {
  registerCatalogue();
  registerNotesOps();
  registerMoneyOps();
}

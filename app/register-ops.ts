// Registers every operation and vault check before the shell opens a vault: the
// record store's catalogue, the notes operations and the money operations. Each
// registration runs once per page.
import { registerMoneyOps } from "./money/ops";

let registered = false;

export function registerOperations(): void {
  if (registered) return;
  registered = true;
  registerMoneyOps();
}

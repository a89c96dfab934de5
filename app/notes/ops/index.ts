// Registers the notes operations with the engine (note properties, folders and
// placement, the notebook family), together with the notes checks of the vault check.
//
//   registerNotesOps();   // once while the page loads; later calls do nothing
import { defineOp } from "../../store/engine/op-registry";
import type { OpDef } from "../../store/types";
import { registerNotesChecks } from "../register-checks";
import { folderOps } from "./folders";
import { notePropertyOps } from "./note-property";
import { notebookOps } from "./notebook";

export const notesOps: readonly OpDef[] = [...notePropertyOps, ...folderOps, ...notebookOps];

let registered = false;

export function registerNotesOps(): void {
  if (registered) return;
  registered = true;
  for (const def of notesOps) defineOp(def);
  registerNotesChecks();
}

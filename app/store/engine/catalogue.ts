// The catalogue of generic operations: items, pages, bodies, note properties, folders
// and placement, the notebook operations, and the planning-module operations that this
// edition registers but refuses. Money operations register themselves (app/money).
//
//   registerCatalogue();   // once while the page loads; later calls do nothing
import { registerNotesChecks } from "../../notes/register-checks";
import { registerEngineOps } from "./engine-ops";
import { defineOp } from "./op-registry";
import { folderOps } from "../../notes/ops/folders";
import { itemOps } from "../ops/items";
import { notePropertyOps } from "../../notes/ops/note-property";
import { notebookOps } from "../../notes/ops/notebook";
import { pageOps } from "../ops/pages";
import { unavailableOps } from "../wider-product/unavailable-ops";
import type { OpDef } from "../types";

export const catalogueOps: readonly OpDef[] = [
  ...itemOps,
  ...pageOps,
  ...notePropertyOps,
  ...folderOps,
  ...notebookOps,
  ...unavailableOps,
];

let registered = false;

export function registerCatalogue(): void {
  if (registered) return;
  registered = true;
  registerEngineOps();
  for (const def of catalogueOps) defineOp(def);
  registerNotesChecks();
}

// The catalogue of generic operations: items, pages, bodies, and the planning-module
// operations that this edition registers but refuses. Notes operations (app/notes/ops)
// and money operations (app/money/ops) register themselves.
//
//   registerCatalogue();   // once while the page loads; later calls do nothing
import { registerEngineOps } from "./engine-ops";
import { defineOp } from "./op-registry";
import { itemOps } from "../ops/items";
import { pageOps } from "../ops/pages";
import { unavailableOps } from "../wider-product/unavailable-ops";
import type { OpDef } from "../types";

export const catalogueOps: readonly OpDef[] = [...itemOps, ...pageOps, ...unavailableOps];

let registered = false;

export function registerCatalogue(): void {
  if (registered) return;
  registered = true;
  registerEngineOps();
  for (const def of catalogueOps) defineOp(def);
}

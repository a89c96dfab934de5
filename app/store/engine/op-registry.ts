// The registry of operation definitions, filled while the page loads.
//
//   defineOp({ name: "body.set", label: "Edit", mode: "offline", undoable: true, roles: ["web", "cli"],
//              exec: (ctx, args) => { ... } });
//   opDef("body.set")?.label  // "Edit"
import type { OpArgsMap, OpDef, Unchecked } from "../types";

const defs = new Map<string, OpDef>();

export function defineOp<A>(def: OpDef<A>): OpDef<A> {
  if (defs.has(def.name)) throw new Error(`op ${def.name} defined twice`);
  defs.set(def.name, def as OpDef);
  return def;
}

/**
 * A family's definition helper, typed by its map: the name must be in the map and
 * the operation must accept the map's argument (as unchecked input).
 *
 *   const notesOp = familyOp<NotesOpArgs>();
 *   notesOp({ name: "folder.rename", label: "Rename", ..., exec: folderRename });
 */
export function familyOp<M extends OpArgsMap>() {
  return <K extends keyof M & string>(def: OpDef<Unchecked<M[K]>> & { name: K }): OpDef<Unchecked<M[K]>> =>
    def;
}

export function opDef(name: string): OpDef | undefined {
  return defs.get(name);
}

/** Test helper: forget a definition so a test can register its own. */
export function undefineOp(name: string): void {
  defs.delete(name);
}

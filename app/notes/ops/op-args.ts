// The argument of every notes operation, by name.
import type { OpArgs } from "../../store/types";
import type { NoteProperty } from "../note-properties";

type Tree = "notes" | "wiki";

export interface NotesOpArgs {
  "notes.property.set": { id: string; key: string; base: string | null; property: NoteProperty | null };
  "folder.create": { id?: string; tree: Tree; title: string; parent?: string };
  "folder.rename": { id: string; title: string };
  "folder.move": { id: string; to: string };
  "folder.delete": { id: string };
  "page.move": { ids?: string[]; id?: string; to: string };
  "vanta.tree.place": { id: string; to: string; before?: string; after?: string };
  // The notebook family: the commit's notebook step reads their arguments.
  "vanta.asset.put": OpArgs & { id: string };
  "vanta.asset.remove": OpArgs & { id: string };
  "vanta.template.put": OpArgs;
  "vanta.template.remove": OpArgs;
  "vanta.view.put": OpArgs;
  "vanta.view.remove": OpArgs;
  "vanta.bookmark.change": OpArgs;
  "vanta.bookmark.batch": OpArgs;
}

export type NotebookOpName = Extract<
  keyof NotesOpArgs,
  `vanta.${"asset" | "template" | "view" | "bookmark"}.${string}`
>;

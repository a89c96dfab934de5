// Item operations: creating an item with facets and renaming it.
import { OpError } from "../engine/op-error";
import { displayTitle } from "../records/records";
import { slugify, uniqueSlug } from "../records/text";
import { idSuffix } from "../records/ids";
import type { NewRecord, OpContext, OpDef } from "../types";
import { familyOp } from "../engine/op-registry";
import type { StoreOpArgs } from "./op-args";

const storeOp = familyOp<StoreOpArgs>();

const ITEM_ID = /^(?:item|note|todo|event):\S{1,200}$/;
const FACETS = ["task", "time", "body", "links", "reminders"] as const;

/** White space collapsed to single spaces and trimmed. */
export function cleanTitle(value: unknown): string {
  return (typeof value === "string" ? value : "").replace(/\s+/g, " ").trim();
}

function needTitle(value: unknown): string {
  const title = cleanTitle(value);
  if (title === "") throw new OpError("invalid", "Name can't be empty", { field: "title" });
  return title;
}

interface CreateArgs {
  id?: unknown;
  title?: unknown;
  facets?: unknown;
  body?: unknown;
}

function itemCreate(ctx: OpContext, args: CreateArgs) {
  const id = args.id;
  if (typeof id !== "string" || !ITEM_ID.test(id)) throw new OpError("invalid", "Bad id");
  const title = needTitle(args.title);
  const given =
    typeof args.facets === "object" && args.facets !== null ? (args.facets as Record<string, unknown>) : {};
  const facets: Record<string, unknown> = {};
  for (const key of FACETS) if (given[key] !== undefined) facets[key] = given[key];
  const withBody = facets["body"] !== undefined;
  const slug = withBody ? uniqueSlug(ctx.state, "item", slugify(title)) : idSuffix(id);
  ctx.create({ id, type: "item", slug, title, ...facets } as NewRecord);
  if (withBody) ctx.setBody(id, typeof args.body === "string" ? args.body : `# ${title}\n\n`);
  ctx.log("created", id, `Created ${title}`);
  return { toast: { text: `Created ${title}`, undo: true, name: title } };
}

function itemRename(ctx: OpContext, args: { id?: unknown; title?: unknown }) {
  const id = typeof args.id === "string" ? args.id : "";
  const rec = ctx.get(id);
  if (!rec || rec.type !== "item") {
    throw new OpError("invalid", `${displayTitle(rec, ctx.state)} isn't a todo, event or note`);
  }
  const title = needTitle(args.title);
  if (title === rec.title) return;
  ctx.patch(id, { title });
  ctx.log("renamed", id, `Renamed ${rec.title ?? ""} to ${title}`);
}

export const itemOps: OpDef[] = [
  storeOp({
    name: "item.create",
    label: "Create",
    mode: "offline",
    undoable: true,
    roles: ["web", "cli"],
    ids: ["id"],
    exec: itemCreate,
  }),
  storeOp({
    name: "item.rename",
    label: "Rename",
    mode: "offline",
    undoable: true,
    roles: ["web", "cli"],
    exec: itemRename,
  }),
];

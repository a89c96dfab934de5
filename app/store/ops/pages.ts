// Page operations this edition runs as steps: archiving, restoring and writing a body.
import { OpError } from "../engine/op-error";
import { isPageLike } from "../records/record-types";
import { displayTitle } from "../records/records";
import { textArg } from "../records/text";
import type { OpContext, OpDef } from "../types";
import { familyOp } from "../engine/op-registry";
import type { StoreOpArgs } from "./op-args";

const storeOp = familyOp<StoreOpArgs>();

/** The most a body may hold when written; the vault check allows 500,000 characters at commit. */
export const MAX_BODY_CHARS = 1_048_576;

function isYou(rec: { id: string; isYou?: unknown }): boolean {
  return rec.id === "person:me" || rec.isYou === true;
}

function pageArchive(ctx: OpContext, args: { id?: unknown }) {
  const rec = ctx.must(textArg(args.id));
  if (!isPageLike(rec)) throw new OpError("invalid", "Only pages can be archived");
  if (isYou(rec)) throw new OpError("forbidden", "This is you. It can't be archived.");
  if (rec.archived) return;
  const title = displayTitle(rec, ctx.state);
  ctx.patch(rec.id, { archived: ctx.now });
  ctx.log("archived", rec.id, `Archived ${title}`);
  return { toast: { text: `Archived ${title}`, undo: true, name: title } };
}

function pageRestore(ctx: OpContext, args: { id?: unknown }) {
  const rec = ctx.must(textArg(args.id));
  if (!isPageLike(rec)) throw new OpError("invalid", "Only pages can be restored");
  if (!rec.archived) return;
  const title = displayTitle(rec, ctx.state);
  ctx.patch(rec.id, { archived: null });
  ctx.log("restored", rec.id, `Restored ${title}`);
  return { toast: { text: `Restored ${title}`, undo: true, name: title } };
}

function bodySet(ctx: OpContext, args: { id?: unknown; body?: unknown }) {
  const rec = ctx.must(textArg(args.id));
  if (!isPageLike(rec)) throw new OpError("invalid", "Only pages have a body");
  const text = textArg(args.body);
  if (text.length > MAX_BODY_CHARS) throw new OpError("invalid", "A page is limited to 1 MB");
  if (text === (ctx.body(rec.id) ?? "")) return;
  ctx.setBody(rec.id, text);
  ctx.patch(rec.id, {});
  ctx.log("edited", rec.id, `Edited ${displayTitle(ctx.get(rec.id), ctx.state)}`);
}

export const pageOps: OpDef[] = [
  storeOp({
    name: "page.archive",
    label: "Archive",
    mode: "offline",
    undoable: true,
    roles: ["web", "cli"],
    exec: pageArchive,
  }),
  storeOp({
    name: "page.restore",
    label: "Restore",
    mode: "offline",
    undoable: true,
    roles: ["web", "cli"],
    exec: pageRestore,
  }),
  storeOp({
    name: "body.set",
    label: "Edit",
    mode: "offline",
    undoable: true,
    roles: ["web", "cli", "agent-intake", "wiki-intake"],
    exec: bodySet,
  }),
];

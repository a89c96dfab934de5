// Small operations used by the engine's tests only (names under "t.").
import { defineOp, opDef } from "./op-registry";
import { runSubOp } from "./engine";
import type { OpDef, VaultRecord } from "../types";

function define(def: OpDef): void {
  if (!opDef(def.name)) defineOp(def);
}

export function registerTestOps(): void {
  const base = { mode: "offline" as const, undoable: true, roles: ["web" as const, "cli" as const] };
  define({
    ...base,
    name: "t.create",
    label: "Create",
    ids: ["id"],
    bulk: true,
    exec: (
      ctx,
      a: { id: string; title: string; folder?: string; body?: string; extra?: Record<string, unknown> },
    ) => {
      const rec = ctx.create({
        id: a.id,
        type: "item",
        slug: a.id.split(":")[1]!,
        title: a.title,
        body: { folder: a.folder ?? "folder:notes-inbox" },
        ...(a.extra ?? {}),
      });
      if (a.body !== undefined) ctx.setBody(a.id, a.body);
      ctx.log("created", a.id, `Created ${a.title}`);
      return { toast: { text: `Created ${a.title}`, undo: true, name: a.title }, nav: `#/notes/${rec.slug}` };
    },
  });
  define({
    ...base,
    name: "t.patch",
    label: "Change",
    bulk: true,
    exec: (ctx, a: { id: string; fields: Record<string, unknown>; stamp?: boolean }) => {
      ctx.patch(a.id, a.fields, a.stamp);
    },
  });
  define({
    ...base,
    name: "t.archive",
    label: "Archive",
    bulk: true,
    exec: (ctx, a: { id: string }) => {
      const rec = ctx.must(a.id);
      if (rec.archived) return;
      ctx.patch(a.id, { archived: ctx.now });
      ctx.log("archived", a.id, `Archived ${rec.title}`);
      return { toast: { text: `Archived ${rec.title}`, undo: true } };
    },
  });
  define({
    ...base,
    name: "t.body",
    label: "Edit",
    exec: (ctx, a: { id: string; body: string | null }) => {
      ctx.must(a.id);
      ctx.setBody(a.id, a.body);
    },
  });
  define({
    ...base,
    name: "t.delete",
    label: "Delete",
    bulk: true,
    exec: (ctx, a: { id: string }) => {
      const rec = ctx.remove(a.id);
      return { toast: { text: `Deleted ${rec.title}`, undo: true } };
    },
  });
  define({
    ...base,
    name: "t.put",
    label: "Put",
    exec: (ctx, a: { record: VaultRecord; body?: string }) => ctx.restore(a.record, a.body),
  });
  define({
    ...base,
    name: "t.online",
    label: "Online step",
    mode: "online",
    bulk: true,
    exec: () => undefined,
  });
  define({
    ...base,
    name: "t.composite",
    label: "Composite",
    exec: (ctx, a: { id: string; title: string }) => {
      runSubOp(ctx, { op: "t.create", args: { id: a.id, title: a.title } });
      runSubOp(ctx, { op: "t.body", args: { id: a.id, body: "memo" } });
      return { toast: { text: "Composite done" } };
    },
  });
  define({
    ...base,
    name: "t.throw",
    label: "Throw",
    exec: (ctx, a: { id: string; message: string }) => {
      ctx.patch(a.id, { title: "changed" });
      throw new Error(a.message);
    },
  });
  define({
    ...base,
    name: "t.noundo",
    label: "Quiet",
    undoable: false,
    exec: (ctx, a: { id: string }) => void ctx.patch(a.id, { title: "Q" }),
  });
  define({
    ...base,
    name: "t.protected",
    label: "Guarded",
    bulk: true,
    protected: true,
    exec: () => undefined,
  });
}

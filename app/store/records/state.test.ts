import { describe, expect, it } from "vitest";
import fc from "fast-check";
import { contentHash } from "./content-hash";
import { applyChanges, derived, makeState } from "./state";
import type { Change, VaultRecord } from "../types";
import { folderChildren, recordsOfType } from "./views";

const note = (n: number, extra: Partial<VaultRecord> = {}): VaultRecord => ({
  id: `note:${n}`,
  type: "item",
  slug: `n${n}`,
  title: `N${n}`,
  aliases: [],
  archived: null,
  created: "2026-01-01",
  createdBy: "manual",
  updated: "2026-01-01",
  updatedBy: "manual",
  body: { folder: "folder:notes-inbox" },
  ...extra,
});

describe("makeState", () => {
  it("keys records and bodies by id and computes every etag", () => {
    const s = makeState([note(1), note(2)], [["note:1", "hello\n"]], 7);
    expect([...s.recs.keys()]).toEqual(["note:1", "note:2"]);
    expect(s.bodies.get("note:1")).toBe("hello\n");
    expect(s.etags.get("note:1")).toBe(contentHash("hello\n"));
    expect(s.rev).toBe(7);
    expect(Object.isFrozen(s)).toBe(true);
  });
});

describe("applyChanges", () => {
  const base = makeState([note(1), note(2)], [["note:1", "a"]], 3);

  it("returns the same object for no changes and no revision", () => {
    expect(applyChanges(base, [])).toBe(base);
    const bumped = applyChanges(base, [], 9);
    expect(bumped).not.toBe(base);
    expect(bumped.rev).toBe(9);
    expect(bumped.recs).toBe(base.recs);
  });

  it("copies only the maps a change touches", () => {
    const r = applyChanges(base, [{ kind: "rec", id: "note:3", before: null, after: note(3) }]);
    expect(r.rev).toBe(4);
    expect(r.bodies).toBe(base.bodies);
    expect(r.etags).toBe(base.etags);
    expect(r.recs.has("note:3")).toBe(true);
    expect(base.recs.has("note:3")).toBe(false);

    const b = applyChanges(base, [{ kind: "body", id: "note:1", before: "a", after: "b" }], 3);
    expect(b.recs).toBe(base.recs);
    expect(b.rev).toBe(3);
    expect(b.etags.get("note:1")).toBe(contentHash("b"));
  });

  it("deletes records and bodies whose after is null", () => {
    const r = applyChanges(base, [
      { kind: "rec", id: "note:1", before: note(1), after: null },
      { kind: "body", id: "note:1", before: "a", after: null },
    ]);
    expect(r.recs.has("note:1")).toBe(false);
    expect(r.bodies.has("note:1")).toBe(false);
    expect(r.etags.has("note:1")).toBe(false);
  });

  it("never mutates its input and matches a naive replay", () => {
    const change = fc.oneof(
      fc.record({ kind: fc.constant("rec" as const), n: fc.integer({ min: 1, max: 5 }), del: fc.boolean() }),
      fc.record({
        kind: fc.constant("body" as const),
        n: fc.integer({ min: 1, max: 5 }),
        text: fc.option(fc.string(), { nil: null }),
      }),
    );
    fc.assert(
      fc.property(fc.array(change, { maxLength: 12 }), (steps) => {
        const snapshot = { recs: [...base.recs], bodies: [...base.bodies], etags: [...base.etags] };
        const changes: Change[] = steps.map((s) =>
          s.kind === "rec"
            ? {
                kind: "rec",
                id: `note:${s.n}`,
                before: null,
                after: s.del ? null : note(s.n, { title: "x" }),
              }
            : { kind: "body", id: `note:${s.n}`, before: null, after: s.text },
        );
        const next = applyChanges(base, changes);
        expect({ recs: [...base.recs], bodies: [...base.bodies], etags: [...base.etags] }).toEqual(snapshot);
        const recs = new Map(base.recs);
        const bodies = new Map(base.bodies);
        for (const c of changes) {
          const map = (c.kind === "rec" ? recs : bodies) as Map<string, unknown>;
          if (c.after === null) map.delete(c.id);
          else map.set(c.id, c.after);
        }
        expect(new Map(next.recs)).toEqual(recs);
        expect(new Map(next.bodies)).toEqual(bodies);
        for (const [id, text] of next.bodies) expect(next.etags.get(id)).toBe(contentHash(text));
        expect(next.etags.size).toBe(next.bodies.size);
      }),
    );
  });
});

describe("derived views", () => {
  it("are built once per state object and not carried to the next state", () => {
    const s = makeState([note(1)], [], 0);
    let builds = 0;
    const build = () => ++builds;
    expect(derived(s, "k", build)).toBe(1);
    expect(derived(s, "k", build)).toBe(1);
    const t = applyChanges(s, [{ kind: "rec", id: "note:2", before: null, after: note(2) }]);
    expect(derived(t, "k", build)).toBe(2);
    expect(recordsOfType(s, "item")).toBe(recordsOfType(s, "item"));
    expect(recordsOfType(t, "item")).toHaveLength(2);
  });

  it("places folders by parent, records by folder field or body folder", () => {
    const folder = (id: string, parent: string | null): VaultRecord => ({
      ...note(0),
      id,
      type: "folder",
      parent,
      body: undefined,
    });
    const s = makeState(
      [
        folder("folder:a", null),
        folder("folder:b", "folder:a"),
        note(1, { body: { folder: "folder:b" } }),
        { ...note(2), id: "person:me", type: "person", body: undefined, folder: "folder:a" },
        { ...note(3), id: "settings:main", type: "settings", body: undefined },
      ],
      [],
      0,
    );
    expect(folderChildren(s, null).map((r) => r.id)).toEqual(["folder:a"]);
    expect(folderChildren(s, "folder:a").map((r) => r.id)).toEqual(["folder:b", "person:me"]);
    expect(folderChildren(s, "folder:b").map((r) => r.id)).toEqual(["note:1"]);
    expect(folderChildren(s, "folder:zzz")).toEqual([]);
  });
});

describe("incremental views", () => {
  it("formerIdMap and slugIndex kept up to date match a fresh build", async () => {
    const { formerIdMap, slugIndex } = await import("./views");
    const { uniqueSlug } = await import("./text");
    const change = fc.record({
      n: fc.integer({ min: 1, max: 6 }),
      del: fc.boolean(),
      slug: fc.constantFrom("rent", "rent-2", "food"),
      bodySlug: fc.option(fc.constantFrom("rent", "food"), { nil: undefined }),
      ids: fc.option(fc.array(fc.constantFrom("note:old1", "note:old2"), { maxLength: 2 }), {
        nil: undefined,
      }),
      look: fc.boolean(),
    });
    fc.assert(
      fc.property(fc.array(change, { maxLength: 25 }), (steps) => {
        let s = makeState([note(1, { ids: ["note:old1"] }), note(2)], [], 0);
        formerIdMap(s);
        slugIndex(s);
        for (const st of steps) {
          const id = `note:${st.n}`;
          const after = st.del
            ? null
            : note(st.n, {
                slug: st.slug,
                body: { folder: "f", ...(st.bodySlug ? { slug: st.bodySlug } : {}) },
                ...(st.ids ? { ids: st.ids } : {}),
              });
          s = applyChanges(s, [{ kind: "rec", id, before: s.recs.get(id) ?? null, after }]);
          if (st.look) {
            formerIdMap(s);
            slugIndex(s);
          }
        }
        const fresh = makeState([...s.recs.values()], [], s.rev);
        expect(new Map(formerIdMap(s))).toEqual(new Map(formerIdMap(fresh)));
        expect(new Map(slugIndex(s))).toEqual(new Map(slugIndex(fresh)));
        for (const base of ["rent", "food", "x"]) {
          expect(uniqueSlug(s, "item", base, "note:1")).toBe(uniqueSlug(fresh, "item", base, "note:1"));
        }
      }),
      { numRuns: 150 },
    );
  });
});

describe("working states inside an operation", () => {
  it("keep slug counts right when a record is renamed and a new one takes its old slug", async () => {
    const { WorkingContext } = await import("../engine/op-context");
    const { slugIndex } = await import("./views");
    const { uniqueSlug } = await import("./text");
    const base = makeState([note(1, { slug: "rent" }), note(2, { slug: "food" })], [], 0);
    slugIndex(base);
    const actor = { who: "olin", device: "desk" };
    const at = "2026-03-02T10:00:00";
    const ctx = new WorkingContext(
      base,
      { opId: "tx1", op: "test", args: {}, at, actor },
      {
        now: at,
        actor,
        journal: () => undefined,
      },
    );
    ctx.patch("note:1", { slug: "rent-old" });
    const during = ctx.state;
    const fresh = makeState([...during.recs.values()], [], during.rev);
    expect(new Map(slugIndex(during))).toEqual(new Map(slugIndex(fresh)));
    expect(uniqueSlug(during, "item", "rent")).toBe("rent");
  });
});

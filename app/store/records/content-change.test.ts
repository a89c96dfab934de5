import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { applyChange, applyChanges, changeBetween, utf8Length, type ContentChange } from "./content-change";

type Doc = Record<string, unknown> & {
  recs: { id: string; title: string }[];
  bodies: [string, string][];
  activity: { text: string }[];
  meta: { rev: number };
  prefs: Record<string, unknown>;
  notebook?: {
    attachments: { id: string }[];
    history: { id: string }[];
    templates: unknown[];
    views: unknown[];
  };
};

const bytes = (doc: unknown) => utf8Length(JSON.stringify(doc));

function base(): Doc {
  return {
    version: 2,
    recs: [0, 1, 2, 3].map((n) => ({ id: `note:${n}`, title: `Rec ${n}` })),
    bodies: [["note:1", "memo"]],
    activity: [{ text: "a" }, { text: "b" }],
    meta: { rev: 1 },
    prefs: { theme: "light" },
    notebook: { attachments: [], history: [{ id: "r1" }], templates: [], views: [] },
  };
}

// Each step makes a new document from the last one, the way the backend does: changed
// entries are new objects, unchanged ones are shared.
const step = fc.oneof(
  fc.record({ kind: fc.constant("put"), n: fc.nat(8), title: fc.string() }),
  fc.record({ kind: fc.constant("del"), n: fc.nat(8) }),
  fc.record({ kind: fc.constant("body"), n: fc.nat(8), text: fc.option(fc.string({ unit: "grapheme" })) }),
  fc.record({ kind: fc.constant("log"), merge: fc.boolean(), trim: fc.boolean() }),
  fc.record({ kind: fc.constant("meta") }),
  fc.record({ kind: fc.constant("prefs"), theme: fc.option(fc.constantFrom("dark", "light", "ünïcode ☃")) }),
  fc.record({ kind: fc.constant("file"), n: fc.nat(4), add: fc.boolean() }),
  fc.record({ kind: fc.constant("reorder") }),
  fc.record({ kind: fc.constant("member"), add: fc.boolean() }),
);
type Step = typeof step extends fc.Arbitrary<infer S> ? S : never;

function apply(doc: Doc, s: Step): Doc {
  const next: Doc = { ...doc };
  switch (s.kind) {
    case "put": {
      const id = `note:${s.n}`;
      const rec = { id, title: s.title };
      const at = doc.recs.findIndex((r) => r.id === id);
      next.recs = at < 0 ? [...doc.recs, rec] : doc.recs.map((r, k) => (k === at ? rec : r));
      break;
    }
    case "del":
      next.recs = doc.recs.filter((r) => r.id !== `note:${s.n}`);
      break;
    case "body": {
      const id = `note:${s.n}`;
      const rest = doc.bodies.filter((b) => b[0] !== id);
      const at = doc.bodies.findIndex((b) => b[0] === id);
      if (s.text === null) next.bodies = rest;
      else if (at < 0) next.bodies = [...doc.bodies, [id, s.text]];
      else next.bodies = doc.bodies.map((b, k): [string, string] => (k === at ? [id, s.text!] : b));
      break;
    }
    case "log": {
      let log = s.merge && doc.activity.length > 0 ? doc.activity.slice(0, -1) : doc.activity.slice();
      log.push({ text: `e${doc.meta.rev}` });
      if (s.trim) log = log.slice(1);
      next.activity = log;
      break;
    }
    case "meta":
      next.meta = { rev: doc.meta.rev + 1 };
      break;
    case "prefs":
      next.prefs = s.theme === null ? {} : { ...doc.prefs, theme: s.theme };
      break;
    case "file": {
      const nb = doc.notebook ?? { attachments: [], history: [], templates: [], views: [] };
      const id = `file-${s.n}`;
      const attachments = s.add
        ? [...nb.attachments.filter((a) => a.id !== id), { id, data: "QUJD".repeat(s.n + 1) }]
        : nb.attachments.filter((a) => a.id !== id);
      next.notebook = { ...nb, attachments };
      break;
    }
    case "reorder":
      next.recs = doc.recs.slice().reverse();
      break;
    case "member":
      if (s.add) next.extra = { n: doc.meta.rev };
      else delete next.extra;
      break;
  }
  return next;
}

describe("a content change", () => {
  it("replays to the same JSON text and counts the bytes it adds, over random edit sequences", () => {
    fc.assert(
      fc.property(fc.array(step, { maxLength: 30 }), (steps) => {
        let doc = base();
        let replayed: Doc = JSON.parse(JSON.stringify(doc)) as Doc;
        for (const s of steps) {
          const next = apply(doc, s);
          const change = changeBetween(doc, next);
          if (change === null) {
            expect(JSON.stringify(next)).toBe(JSON.stringify(doc));
          } else {
            expect(change.grow).toBe(bytes(next) - bytes(doc));
            // The stored form goes through JSON, and replay runs on a parsed document.
            replayed = applyChange(replayed, JSON.parse(JSON.stringify(change)));
          }
          expect(JSON.stringify(replayed)).toBe(JSON.stringify(next));
          doc = next;
        }
      }),
    );
  });

  it("replays a whole journal at once to the same text as one change after another", () => {
    fc.assert(
      fc.property(fc.array(step, { maxLength: 40 }), (steps) => {
        const start = base();
        let doc = start;
        const changes: ContentChange[] = [];
        for (const s of steps) {
          const next = apply(doc, s);
          const change = changeBetween(doc, next);
          if (change !== null) changes.push(JSON.parse(JSON.stringify(change)) as ContentChange);
          doc = next;
        }
        const replayed = applyChanges(JSON.parse(JSON.stringify(start)) as Doc, changes);
        expect(JSON.stringify(replayed)).toBe(JSON.stringify(doc));
      }),
    );
  });

  it("holds only what changed: one record out of many, and a log entry", () => {
    const recs = Array.from({ length: 1000 }, (_, n) => ({ id: `note:${n}`, title: `Rec ${n}` }));
    const before = { ...base(), recs };
    const after = {
      ...before,
      recs: recs.map((r, n) => (n === 500 ? { ...r, title: "Edited" } : r)),
      activity: [...before.activity, { text: "c" }],
    };
    const change = changeBetween(before, after)!;
    expect(change.lists).toEqual({
      recs: { by: "id", put: [{ id: "note:500", title: "Edited" }], del: [] },
      activity: { keep: [0, 2], add: [{ text: "c" }] },
    });
    expect(change.set).toBeUndefined();
  });

  it.each([
    ["a record id that is not there", { lists: { recs: { by: "id", put: [], del: [], order: ["note:x"] } } }],
    ["a kept run past the end", { lists: { activity: { keep: [0, 9], add: [] } } }],
    ["a notebook list without a notebook", { lists: { "notebook.views": { keep: [0, 0], add: [] } } }],
  ])("refuses %s", (_name, change) => {
    const doc = { ...base(), notebook: undefined };
    expect(() => applyChange(doc, { grow: 0, ...change } as never)).toThrow(
      "Journal entry does not fit its vault",
    );
  });
});

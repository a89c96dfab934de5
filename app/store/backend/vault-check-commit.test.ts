// A commit checks only what it changed; its verdict must be the whole check's, over any
// sequence of changes, with the money and notebook checks plugged in.
import fc from "fast-check";
import { beforeAll, describe, expect, it } from "vitest";
import { installMoneyVaultChecks } from "../../money/vault-checks";
import { registerNotesChecks } from "../../notes/register-checks";
import { seedVault } from "../records/seed";
import type { VaultContent, VaultRecord } from "../types";
import { mergeById } from "./backend";
import { validateCommit, validateVault } from "./vault-check";

beforeAll(() => {
  installMoneyVaultChecks();
  registerNotesChecks();
});

const stamp = {
  aliases: [],
  archived: null,
  created: "2026-01-01T10:00:00",
  createdBy: "olin",
  updated: "2026-01-01T10:00:00",
  updatedBy: "olin",
};

function note(n: number, kind: string): VaultRecord {
  const id = `note:n${n}`;
  const base = {
    id,
    type: "item",
    slug: `n${n}`,
    title: `Entry ${n}`,
    ...stamp,
    body: { folder: "folder:notes-inbox" },
  };
  const property = (pid: string, value: string) => ({
    ...base,
    body: { folder: "folder:notes-inbox", properties: [{ id: pid, name: pid, type: "text", value }] },
  });
  const details = (amount: string) =>
    JSON.stringify({
      entryType: "Expense",
      date: "2026-03-02",
      amount,
      currency: "EUR",
      category: "Groceries",
      account: "",
      payee: "Spar",
      tags: "",
    });
  const rate = JSON.stringify({ kind: "rate", from: "USD", to: "EUR", rate: "0.92", date: "2026-01-02" });
  switch (kind) {
    case "expense":
      return property("vanta-product-details", details("12.50")) as VaultRecord;
    case "bad amount":
      return property("vanta-product-details", details("12.5x")) as VaultRecord;
    case "rate":
      return property("vanta-money-finance", rate) as VaultRecord;
    case "no slug":
      return { ...base, slug: 7 } as unknown as VaultRecord;
    case "blank title":
      return { ...base, title: "" } as VaultRecord;
    default:
      return base as VaultRecord;
  }
}

const step = fc.oneof(
  fc.record({
    kind: fc.constant("put" as const),
    n: fc.nat(6),
    rec: fc.constantFrom("plain", "expense", "bad amount", "rate", "no slug", "blank title"),
    merge: fc.boolean(),
  }),
  fc.record({ kind: fc.constant("dup" as const), n: fc.nat(6) }),
  fc.record({ kind: fc.constant("del" as const), n: fc.nat(6), keepBody: fc.boolean(), merge: fc.boolean() }),
  fc.record({ kind: fc.constant("body" as const), n: fc.nat(8), long: fc.boolean() }),
  fc.record({ kind: fc.constant("prefs" as const) }),
  fc.record({ kind: fc.constant("template" as const), blank: fc.boolean() }),
  fc.record({ kind: fc.constant("shape" as const) }),
);
type Step = typeof step extends fc.Arbitrary<infer S> ? S : never;

const LONG = "x".repeat(500_001);

function apply(doc: VaultContent, s: Step): VaultContent {
  const id = (n: number) => `note:n${n}`;
  switch (s.kind) {
    case "put": {
      const rec = note(s.n, s.rec);
      // As the backend builds it (positions carried over), or by hand.
      if (s.merge) return { ...doc, recs: mergeById(doc.recs, (r) => r.id, [rec], []) };
      const at = doc.recs.findIndex((r) => r.id === rec.id);
      return { ...doc, recs: at < 0 ? [...doc.recs, rec] : doc.recs.map((r, k) => (k === at ? rec : r)) };
    }
    case "dup":
      return { ...doc, recs: [...doc.recs, note(s.n, "plain")] };
    case "del":
      if (s.merge)
        return {
          ...doc,
          recs: mergeById(doc.recs, (r) => r.id, [], [id(s.n)]),
          bodies: s.keepBody ? doc.bodies : mergeById(doc.bodies, (b) => b[0], [], [id(s.n)]),
        };
      return {
        ...doc,
        recs: doc.recs.filter((r) => r.id !== id(s.n)),
        bodies: s.keepBody ? doc.bodies : doc.bodies.filter((b) => b[0] !== id(s.n)),
      };
    case "body": {
      const text = s.long ? LONG : `memo ${s.n}`;
      const rest = doc.bodies.filter((b) => b[0] !== id(s.n));
      return { ...doc, bodies: [...rest, [id(s.n), text]] };
    }
    case "prefs":
      return { ...doc, prefs: { theme: doc.prefs.theme === "dark" ? "light" : "dark" } };
    case "template": {
      const nb = doc.notebook ?? { attachments: [], history: [], templates: [], views: [] };
      const template = { id: `t${nb.templates.length}`, name: s.blank ? " " : "Bank", body: "{}" };
      return { ...doc, notebook: { ...nb, templates: [...nb.templates, template] } };
    }
    case "shape":
      return { ...doc, meta: { ...doc.meta, schemaVersion: 3 } };
  }
}

function verdict(check: () => void): string {
  try {
    check();
    return "ok";
  } catch (error) {
    return (error as Error).message;
  }
}

describe("the commit check", () => {
  it("gives the whole check's verdict over random sequences of changes", () => {
    fc.assert(
      fc.property(fc.array(step, { maxLength: 25 }), (steps) => {
        let held: VaultContent = seedVault();
        validateVault(held);
        for (const s of steps) {
          const next = apply(held, s);
          const full = verdict(() => validateVault(structuredClone(next)));
          const commit = verdict(() => validateCommit(held, next));
          expect(commit).toBe(full);
          // As the backend does: a refused change leaves the held content as it was.
          if (commit === "ok") held = next;
        }
      }),
      { numRuns: 200 },
    );
  });
});

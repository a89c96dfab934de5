import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { applyChanges, makeState } from "../store/records/state";
import type { Change, VaultRecord, VaultState } from "../store/types";
import { financeRows, financeRowsOf } from "./accounts";
import { financeRecord, noteRecord } from "./test-support";

const account = (n: number, v: number) =>
  financeRecord(`note:f${n}`, {
    kind: "account",
    name: `Account ${n}.${v}`,
    currency: "EUR",
    date: "2024-03-01",
    opening: "0.00",
  });

function recordFor(n: number, kind: string, v: number): VaultRecord {
  if (kind === "finance") return account(n, v);
  if (kind === "archived") return { ...account(n, v), archived: "2024-02-01T00:00:00" };
  return noteRecord(`note:f${n}`);
}

const step = fc.array(
  fc.record({
    n: fc.nat(7),
    kind: fc.constantFrom("finance", "archived", "plain", "delete"),
    v: fc.nat(3),
  }),
  { minLength: 1, maxLength: 3 },
);

describe("finance rows of a state made by a change", () => {
  it("equal the rows built over every record, whichever states were shown before", () => {
    fc.assert(
      fc.property(
        fc.array(step, { maxLength: 20 }),
        fc.array(fc.boolean(), { maxLength: 20 }),
        (steps, shown) => {
          let state: VaultState = makeState([account(0, 0), noteRecord("note:f1"), account(2, 0)], [], 1);
          financeRowsOf(state);
          steps.forEach((edits, k) => {
            const changes: Change[] = edits.map((e) => {
              const id = `note:f${e.n}`;
              const before = state.recs.get(id) ?? null;
              return {
                kind: "rec",
                id,
                before,
                after: e.kind === "delete" ? null : recordFor(e.n, e.kind, e.v),
              };
            });
            state = applyChanges(state, changes);
            // Not every state is looked at: a later one then takes several changes at once.
            if (shown[k] ?? true)
              expect(financeRowsOf(state).map((r) => r.record)).toEqual(
                financeRows(state.recs.values()).map((r) => r.record),
              );
          });
          expect(financeRowsOf(state).map((r) => r.record)).toEqual(
            financeRows(state.recs.values()).map((r) => r.record),
          );
        },
      ),
      { numRuns: 300 },
    );
  });
});

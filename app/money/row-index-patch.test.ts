import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { inMonth } from "../dates/days";
import { applyChanges, makeState } from "../store/records/state";
import type { Change, VaultState } from "../store/types";
import { rowsOfMonth } from "./row-index";
import { txn } from "./test-support";
import { transactionRows } from "./transactions";

const MONTHS = ["2026-01", "2026-02", "2026-03"];
const entry = (n: number, month: number, day: number) =>
  txn(
    { date: `${MONTHS[month]}-${String(day + 1).padStart(2, "0")}`, amount: `${n}.00` },
    { id: `note:t${n}` },
  );

const edit = fc.record({
  n: fc.nat(9),
  month: fc.nat(MONTHS.length - 1),
  day: fc.nat(3),
  remove: fc.boolean(),
});

describe("a month's rows after a change", () => {
  it("are the rows of that month in the rows' order, whichever months were shown before", () => {
    fc.assert(
      fc.property(
        fc.array(fc.tuple(fc.array(edit, { minLength: 1, maxLength: 3 }), fc.boolean()), { maxLength: 15 }),
        (steps) => {
          let state: VaultState = makeState([entry(0, 0, 0), entry(1, 1, 1), entry(2, 0, 2)], [], 1);
          rowsOfMonth(transactionRows(state), MONTHS[0]!);
          for (const [edits, shown] of steps) {
            const changes: Change[] = edits.map((e) => {
              const id = `note:t${e.n}`;
              const before = state.recs.get(id) ?? null;
              return { kind: "rec", id, before, after: e.remove ? null : entry(e.n, e.month, e.day) };
            });
            state = applyChanges(state, changes);
            if (!shown) continue;
            const rows = transactionRows(state);
            for (const month of MONTHS)
              expect(rowsOfMonth(rows, month)).toEqual(rows.filter((r) => inMonth(r.details.date, month)));
          }
        },
      ),
      { numRuns: 300 },
    );
  });
});

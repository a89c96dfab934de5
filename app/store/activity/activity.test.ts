import { describe, expect, it } from "vitest";
import { activityOf, mergeActivity, recordActivity, stampActivity } from "./activity";
import { activityRows, activitySummary, actorLabel } from "./activity-view";
import type { ActivityEntry } from "../types";

const entry = (fields: Partial<ActivityEntry> = {}): ActivityEntry => ({
  verb: "edited",
  subject: "note:a",
  text: "Edited Rent",
  tx: "tx1",
  at: "2026-03-01T10:00:00",
  actor: "olin@mac",
  ...fields,
});

describe("mergeActivity", () => {
  it.each([
    ["4 min 59 s apart", "2026-03-01T10:04:59", 1],
    ["exactly 5 min apart", "2026-03-01T10:05:00", 2],
    ["across midnight, 1 min apart", "2026-03-02T00:00:30", 1, "2026-03-01T23:59:30"],
  ])(
    "two saves of one note by one user %s leave %i entries",
    (_label, at, count, first = "2026-03-01T10:00:00") => {
      const log = mergeActivity(mergeActivity([], [entry({ at: first })]), [entry({ tx: "tx2", at })]);
      expect(log).toHaveLength(count);
      expect(log[log.length - 1]).toMatchObject({ tx: "tx2", at });
    },
  );

  it.each([
    ["another verb", { verb: "renamed" }],
    ["another subject", { subject: "note:b" }],
    ["another actor", { actor: "olin@laptop" }],
    ["another text", { text: "Edited Flat rent" }],
  ])("does not merge an entry with %s", (_label, fields) => {
    const first = entry();
    expect(mergeActivity([first], [entry({ tx: "tx2", ...fields, at: "2026-03-01T10:01:00" })])).toHaveLength(
      2,
    );
  });

  it("does not merge an edit of A, then B, then A within a minute", () => {
    const log = mergeActivity(
      [],
      [
        entry({ at: "2026-03-01T10:00:00" }),
        entry({ subject: "note:b", at: "2026-03-01T10:00:20" }),
        entry({ at: "2026-03-01T10:00:40" }),
      ],
    );
    expect(log.map((e) => e.subject)).toEqual(["note:a", "note:b", "note:a"]);
  });

  it("keeps the newest 5,000 entries without touching the stored log", () => {
    const stored = Array.from({ length: 5000 }, (_, i) => entry({ verb: "created", tx: `t${i}` }));
    const log = mergeActivity(stored, [entry({ verb: "created", tx: "new" })]);
    expect(log).toHaveLength(5000);
    expect(log[0]!.tx).toBe("t1");
    expect(log[4999]!.tx).toBe("new");
    expect(stored).toHaveLength(5000);
  });
});

describe("stampActivity", () => {
  it("stamps every entry with the transaction, time and actor", () => {
    expect(
      stampActivity(
        [{ verb: "created", subject: "note:a", text: "Created Rent" }],
        "tx9",
        "2026-03-01T10:00:00",
        "olin@mac",
      ),
    ).toEqual([
      {
        verb: "created",
        subject: "note:a",
        text: "Created Rent",
        tx: "tx9",
        at: "2026-03-01T10:00:00",
        actor: "olin@mac",
      },
    ]);
  });
});

describe("activity queries", () => {
  const log = Array.from({ length: 12 }, (_, i) =>
    entry({ verb: "updated", tx: `t${i}`, at: `2026-03-01T10:${String(i).padStart(2, "0")}:00` }),
  );
  log.splice(5, 0, entry({ subject: "note:other", tx: "x" }));

  it("returns a record's 10 newest entries, newest first", () => {
    expect(activityOf(log, "note:a").map((e) => e.tx)).toEqual([
      "t11",
      "t10",
      "t9",
      "t8",
      "t7",
      "t6",
      "t5",
      "t4",
      "t3",
      "t2",
    ]);
  });

  it("joins the entries of the current and former ids and keeps the 10 newest", () => {
    const old = [
      entry({ subject: "note:old", tx: "o1", at: "2026-03-01T10:10:30" }),
      entry({ subject: "note:old", tx: "o2", at: "2026-03-01T09:00:00" }),
    ];
    const all = [...old, ...log];
    const list = recordActivity((id) => activityOf(all, id), ["note:a", "note:old"]);
    expect(list.map((e) => e.tx)).toEqual(["t11", "o1", "t10", "t9", "t8", "t7", "t6", "t5", "t4", "t3"]);
  });

  it("is empty for a record without entries, which shows no section", () => {
    const list = recordActivity((id) => activityOf(log, id), ["note:none"]);
    expect(list).toEqual([]);
    expect(activitySummary(list, () => "today 10:00")).toBeNull();
  });
});

describe("Activity rows", () => {
  it.each([
    ["olin@mac", "you"],
    ["olin/cli", "you"],
    ["agent/ledger", "ledger"],
    ["rule", "rule"],
  ])("labels the actor %s as %s", (actor, label) => {
    expect(actorLabel(actor)).toBe(label);
  });

  it("groups an agent's entries within ten minutes of the row's first entry", () => {
    const rows = activityRows([
      entry({ actor: "agent/ledger", text: "Updated record details", at: "2026-03-01T10:20:00" }),
      entry({ actor: "agent/ledger", at: "2026-03-01T10:12:00" }),
      entry({ actor: "agent/ledger", at: "2026-03-01T10:10:00" }),
      entry({ actor: "olin@mac", text: "Renamed Rent to Flat rent", at: "2026-03-01T09:05:00" }),
      entry({ actor: "olin@mac", at: "2026-03-01T09:04:00" }),
    ]);
    expect(rows.map((r) => [r.label, r.text, r.more, r.marker])).toEqual([
      ["ledger", "updated record details", "+1", "agent"],
      ["ledger", "edited Rent", "", "agent"],
      ["you", "renamed Rent to Flat rent", "", "avatar"],
      ["you", "edited Rent", "", "avatar"],
    ]);
  });

  it("summarises the list by its newest entry", () => {
    expect(activitySummary([entry(), entry()], (at) => `today ${at.slice(11, 16)}`)).toBe(
      "Activity · 2 · last by you today 10:00",
    );
  });
});

import { describe, expect, it } from "vitest";
import { contentHash } from "../../store/records/content-hash";
import { duplicateMatchHash, noMatchHash, type ImportEntry } from "../csv/csv-import";
import { clearRows, readReviewMark, snapshotTransactions } from "../review-marks";
import { transactionRows } from "../transactions";
import { REVIEW_CHANGED } from "./statements";
import { addTransaction, details, detailsText, moneyKit, propertyIds, type Kit } from "./test-support";

const entry = (id: string, fields: Partial<ImportEntry> = {}): ImportEntry => ({
  id,
  title: "Corner shop",
  body: "",
  details: details({ date: "2026-02-21" }),
  folder: "folder:notes-inbox",
  ...fields,
});

/** The import arguments as the review computes them against the vault as it is now. */
function reviewed(kit: Kit, entries: ImportEntry[]) {
  const rows = transactionRows(kit.state());
  return { entries, matches: entries.map((e) => duplicateMatchHash(rows, e)) };
}

describe("money.statement.import", () => {
  it("creates every entry in order as one undo step, without a toast", async () => {
    const kit = await moneyKit();
    const entries = [
      entry("note:i1", { body: "line 2" }),
      entry("note:i2", { title: "Salary", details: details({ entryType: "Income", category: "Salary" }) }),
    ];
    const result = await kit.run("money.statement.import", reviewed(kit, entries));
    expect(result.toast).toBeUndefined();
    expect(result.changes.filter((c) => c.kind === "rec").map((c) => c.id)).toEqual(["note:i1", "note:i2"]);
    expect(kit.body("note:i1")).toBe("line 2");
    expect(detailsText(kit, "note:i2")).toBe(
      JSON.stringify(details({ entryType: "Income", category: "Salary" })),
    );
    expect(kit.undoList).toHaveLength(1);
    await kit.undo();
    expect([kit.rec("note:i1"), kit.rec("note:i2")]).toEqual([undefined, undefined]);
  });

  it("imports a possible duplicate the user chose, with the match hash the review saw", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:old", { date: "2026-02-21" }, { title: "corner SHOP " });
    const args = reviewed(kit, [entry("note:i1")]);
    expect(args.matches[0]).not.toBe(noMatchHash);
    await kit.run("money.statement.import", args);
    expect(kit.rec("note:i1")).toBeDefined();
  });

  it("recognises an imported row as a duplicate when the statement is imported again, also with runs of spaces in its description", async () => {
    const kit = await moneyKit();
    const spaced = entry("note:i1", { title: "CARD PAYMENT  Corner\tshop" });
    await kit.run("money.statement.import", reviewed(kit, [spaced]));
    expect(kit.rec("note:i1")!.title).toBe("CARD PAYMENT Corner shop");
    expect(reviewed(kit, [{ ...spaced, id: "note:i2" }]).matches[0]).toBe(contentHash("note:i1"));
  });

  it("refuses the whole import when a matching transaction was added since the review", async () => {
    const kit = await moneyKit();
    const args = reviewed(kit, [
      entry("note:i1", { details: details({ date: "2026-02-01" }) }),
      entry("note:i2"),
    ]);
    await addTransaction(kit, "note:other", { date: "2026-02-21", amount: "12.5" }, { title: "Corner shop" });
    const before = kit.state();
    const error = await kit.fail("money.statement.import", args);
    expect([error.code, error.message]).toEqual([
      "conflict",
      "Transactions changed since your review. Review duplicates again before importing.",
    ]);
    expect(kit.state()).toBe(before);
  });

  const many = (n: number) => Array.from({ length: n }, () => ({ broken: true }));
  it.each([
    [
      "501 entries, before any entry is looked at",
      { entries: many(501), matches: many(501) },
      "Choose between 1 and 500 valid transactions",
    ],
    ["no entries", { entries: [], matches: [] }, "Choose between 1 and 500 valid transactions"],
    [
      "matches of another length",
      { entries: [entry("note:i1")], matches: [] },
      "Choose between 1 and 500 valid transactions",
    ],
    [
      "a budget entry",
      { entries: [entry("note:i1", { details: details({ entryType: "Budget" }) })], matches: [noMatchHash] },
      "Only actual expenses and income can be imported",
    ],
    [
      "a title of 201 characters",
      { entries: [entry("note:i1", { title: "a".repeat(201) })], matches: [noMatchHash] },
      "Invalid imported transaction",
    ],
    [
      "an id that is not a note id",
      { entries: [entry("item:i1")], matches: [noMatchHash] },
      "Invalid imported transaction",
    ],
    [
      "one bad entry after a good one",
      {
        entries: [entry("note:i1"), entry("note:i2", { details: details({ amount: "x" }) })],
        matches: [noMatchHash, noMatchHash],
      },
      "Enter a positive amount with up to two decimal places",
    ],
    [
      "an entry into a missing folder",
      {
        entries: [entry("note:i1"), entry("note:i2", { folder: "folder:gone" })],
        matches: [noMatchHash, noMatchHash],
      },
      "Record not found",
    ],
    [
      "one id twice",
      { entries: [entry("note:i1"), entry("note:i1")], matches: [noMatchHash, noMatchHash] },
      "note:i1 already exists",
    ],
  ])("refuses %s, creating nothing", async (_label, args, message) => {
    const kit = await moneyKit();
    const before = kit.state();
    expect((await kit.fail("money.statement.import", args)).message).toBe(message);
    expect(kit.state()).toBe(before);
  });
});

describe("money.statement.clear", () => {
  async function ledger(): Promise<Kit> {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", { date: "2026-02-10" }, { body: "memo a" });
    await addTransaction(kit, "note:b", { date: "2026-02-11", amount: "3.00" });
    await addTransaction(kit, "note:budget", { entryType: "Budget", amount: "300.00" });
    return kit;
  }

  /** What the statement review records for the chosen transactions. */
  function review(kit: Kit, ids: string[]) {
    const snapshot = snapshotTransactions(transactionRows(kit.state()));
    return clearRows(new Map(ids.map((id, i) => [i + 2, id])), snapshot);
  }

  it("marks the chosen transactions as one undo step with an undoable toast, leaving the money untouched", async () => {
    const kit = await ledger();
    const detailsBefore = detailsText(kit, "note:a");
    const rows = review(kit, ["note:a", "note:b"]);
    const entry = await kit.run("money.statement.clear", {
      statement: "  Feb 2026 ",
      date: "2026-02-28",
      rows,
    });
    expect(entry.toast).toEqual({
      text: "Marked 2 transactions reviewed \u00b7 Balances unchanged",
      undo: true,
    });
    const mark = readReviewMark(kit.rec("note:a")!, kit.body("note:a")!);
    expect(mark).toEqual({
      statement: "Feb 2026",
      date: "2026-02-28",
      source: rows[0]!.fingerprint,
      current: true,
    });
    expect(kit.rec("note:b")!.body!.properties!.at(-1)).toMatchObject({
      id: "orlo-statement-cleared",
      name: "Statement reviewed",
      type: "text",
    });
    expect(detailsText(kit, "note:a")).toBe(detailsBefore);
    expect(entry.activity.map((a) => a.text)).toEqual([
      "Updated property Statement reviewed",
      "Updated property Statement reviewed",
    ]);

    await kit.undo();
    expect(propertyIds(kit, "note:a")).toEqual(["vanta-product-details"]);
    expect(propertyIds(kit, "note:b")).toEqual(["vanta-product-details"]);
  });

  it("replaces an earlier mark in place; undo brings the earlier one back", async () => {
    const kit = await ledger();
    await kit.run("money.statement.clear", {
      statement: "Jan",
      date: "2026-01-31",
      rows: review(kit, ["note:a"]),
    });
    await kit.run("money.statement.clear", {
      statement: "Feb",
      date: "2026-02-28",
      rows: review(kit, ["note:a"]),
    });
    expect(propertyIds(kit, "note:a")).toEqual(["vanta-product-details", "orlo-statement-cleared"]);
    expect(readReviewMark(kit.rec("note:a")!, "memo a")).toMatchObject({
      statement: "Feb",
      date: "2026-02-28",
    });
    await kit.undo();
    expect(readReviewMark(kit.rec("note:a")!, "memo a")).toMatchObject({
      statement: "Jan",
      date: "2026-01-31",
      current: true,
    });
  });

  it.each([
    ["its memo", (kit: Kit) => kit.run("body.set", { id: "note:b", body: "changed" })],
    ["its record", (kit: Kit) => kit.run("item.rename", { id: "note:b", title: "Renamed" })],
    ["its archiving", (kit: Kit) => kit.run("page.archive", { id: "note:b" })],
  ])(
    "refuses the whole batch when a chosen transaction changed since the review (%s)",
    async (_label, change) => {
      const kit = await ledger();
      const rows = review(kit, ["note:a", "note:b"]);
      await change(kit);
      const before = kit.state();
      const error = await kit.fail("money.statement.clear", { statement: "Feb", date: "2026-02-28", rows });
      expect([error.code, error.message]).toEqual(["conflict", REVIEW_CHANGED]);
      expect(kit.state()).toBe(before);
    },
  );

  it("refuses a budget entry, a stale fingerprint and a missing record", async () => {
    const kit = await ledger();
    const budget = {
      id: "note:budget",
      expected: JSON.stringify(kit.rec("note:budget")),
      fingerprint: "0".repeat(40),
    };
    expect(
      (await kit.fail("money.statement.clear", { statement: "Feb", date: "2026-02-28", rows: [budget] }))
        .message,
    ).toBe(REVIEW_CHANGED);
    const [row] = review(kit, ["note:a"]);
    const wrong = { ...row!, fingerprint: "1".repeat(40) };
    expect(
      (await kit.fail("money.statement.clear", { statement: "Feb", date: "2026-02-28", rows: [wrong] }))
        .message,
    ).toBe(REVIEW_CHANGED);
    const missing = await kit.fail("money.statement.clear", {
      statement: "Feb",
      date: "2026-02-28",
      rows: [{ ...row!, id: "note:none" }],
    });
    expect([missing.code, missing.message]).toEqual(["not-found", "Record not found"]);
  });

  const row = { id: "note:a", expected: "{}", fingerprint: "0".repeat(40) };
  it.each([
    ["a blank reference", { statement: "  " }],
    ["a reference of 101 characters", { statement: "s".repeat(101) }],
    ["a date that is not a real day", { date: "2026-02-30" }],
    ["no rows", { rows: [] }],
    ["501 rows", { rows: Array.from({ length: 501 }, (_, i) => ({ ...row, id: `note:${i}` })) }],
    ["one id twice", { rows: [row, row] }],
  ])("refuses %s", async (_label, fields) => {
    const kit = await ledger();
    const args = { statement: "Feb", date: "2026-02-28", rows: [row], ...fields };
    expect((await kit.fail("money.statement.clear", args)).message).toBe(
      "Review 1\u2013500 unique transactions and a statement reference/date",
    );
  });
});

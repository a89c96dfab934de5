// Every transaction that passes the money-details validation can be stored and read back,
// even when its details serialise to far more than an ordinary text property may hold.
import { describe, expect, it } from "vitest";
import { validateMoneyDetails, type MoneyDetails } from "../../money/money-details";
import { DETAILS_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { checkNoteProperties, MAX_DETAILS_TEXT_VALUE } from "../../notes/property-check";
import { openVault } from "../../store/backend/vault-open";
import { testRuntime, runOp } from "../testing/test-runtime";

/** Twenty splits whose text is as long as allowed, with characters JSON writes long. */
function splitsText(fill: string): string {
  const rows = Array.from({ length: 20 }, (_, i) => ({
    category: "",
    amount: i === 0 ? "81.00" : "1.00",
  }));
  const overhead = JSON.stringify(rows).length;
  const room = Math.floor((6000 - overhead) / 20);
  const unit = JSON.stringify(fill).length - 2;
  for (const row of rows)
    row.category = fill.repeat(Math.min(Math.floor(200 / fill.length), Math.floor(room / unit)));
  return JSON.stringify(rows);
}

function largest(fill: string): MoneyDetails {
  const free = fill.repeat(300 / fill.length);
  return {
    entryType: "Expense",
    date: "2026-10-03",
    amount: "100.00",
    currency: "EUR",
    category: free,
    account: free,
    payee: free,
    tags: free,
    splits: splitsText(fill),
  };
}

describe("largest valid money details", () => {
  it.each([
    ["quotes and backslashes", '"\\'],
    ["lone surrogates", "\ud800"],
    ["plain letters", "ab"],
  ])("with %s fit the details property", (_name, fill) => {
    const details = validateMoneyDetails(largest(fill));
    const text = JSON.stringify(details);
    expect(details.splits!.length).toBeLessThanOrEqual(6000);
    expect(text.length).toBeLessThanOrEqual(MAX_DETAILS_TEXT_VALUE);
    expect(() =>
      checkNoteProperties([{ id: DETAILS_PROPERTY, name: "Record details", type: "text", value: text }]),
    ).not.toThrow();
  });

  it("other text properties keep their 4,000-character limit", () => {
    expect(() =>
      checkNoteProperties([{ id: "note-extra", name: "Extra", type: "text", value: "x".repeat(4001) }]),
    ).toThrow("Enter a valid property value");
  });

  it("a split transaction of twenty long categories is stored and the saved vault opens again", async () => {
    const t = await testRuntime();
    const details = largest('"\\');
    expect(JSON.stringify(details).length).toBeGreaterThan(4000);
    await runOp(t.runtime, "product.record.create", {
      id: "note:largest",
      title: "Largest split",
      body: "",
      details,
    });
    const saved = t.saved.at(-1)!;
    const reopened = openVault(JSON.parse(JSON.stringify(saved)));
    const record = reopened.recs.find((r) => r.id === "note:largest")!;
    expect(JSON.parse(notePropertyText(record, DETAILS_PROPERTY)!)).toEqual(details);
  });
});

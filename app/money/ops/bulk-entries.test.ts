import { describe, expect, it } from "vitest";
import { readMoneyDetails } from "../money-details";
import { transactionRows } from "../transactions";
import { BULK_CHANGED_MESSAGE, BULK_COUNT_MESSAGE, BULK_REPEAT_MESSAGE } from "./bulk-entries";
import { addAccount, addTransaction, detailsText, details, moneyKit, type Kit } from "./test-support";

async function threeRows(): Promise<Kit> {
  const kit = await moneyKit();
  await addTransaction(kit, "note:a", { amount: "1.00" }, { title: "Bakery" });
  await addTransaction(kit, "note:b", { amount: "2.00" }, { title: "Bus" });
  await addTransaction(kit, "note:c", { amount: "3.00" }, { title: "Cinema" });
  return kit;
}

const recategorised = (kit: Kit, id: string, category: string) => ({
  id,
  base: detailsText(kit, id)!,
  details: { ...readMoneyDetails(kit.rec(id)!), category },
});

describe("changing many transactions", () => {
  it("writes every row in one undoable step with the change's own toast", async () => {
    const kit = await threeRows();
    const rows = ["note:a", "note:b", "note:c"].map((id) => recategorised(kit, id, "Fun"));
    const entry = await kit.run("money.entries.update", {
      label: "Set category Fun on 3 transactions.",
      rows,
    });
    expect(entry.toast).toEqual({ text: "Set category Fun on 3 transactions.", undo: true });
    expect(transactionRows(kit.state()).map((r) => r.details.category)).toEqual(["Fun", "Fun", "Fun"]);

    const undone = await kit.undo();
    expect(undone.toast?.text).toBe("Undone: Set category Fun on 3 transactions.");
    expect(transactionRows(kit.state()).map((r) => r.details.category)).toEqual([
      "Groceries",
      "Groceries",
      "Groceries",
    ]);
  });

  it("refuses the whole step when one row changed since it was chosen, writing nothing", async () => {
    const kit = await threeRows();
    const rows = ["note:a", "note:b"].map((id) => recategorised(kit, id, "Fun"));
    await kit.run("product.record.details", {
      id: "note:b",
      base: detailsText(kit, "note:b"),
      details: details({ amount: "9.00" }),
    });
    const before = kit.state();
    const error = await kit.fail("money.entries.update", { label: "x", rows });
    expect([error.code, error.message]).toEqual(["conflict", BULK_CHANGED_MESSAGE]);
    expect(kit.state()).toBe(before);
  });

  it.each([
    ["no rows", { label: "x", rows: [] }, BULK_COUNT_MESSAGE],
    [
      "1,001 rows",
      { label: "x", rows: Array.from({ length: 1001 }, (_, i) => ({ id: `note:${i}` })) },
      BULK_COUNT_MESSAGE,
    ],
    ["a blank label", { label: " ", rows: [{ id: "note:a" }] }, "Name the change."],
  ])("refuses %s", async (_, args, message) => {
    const kit = await threeRows();
    expect((await kit.fail("money.entries.update", args)).message).toBe(message);
  });

  it("refuses a row twice, a deleted row and an account", async () => {
    const kit = await threeRows();
    await addAccount(kit, "note:acct", "Checking");
    const a = recategorised(kit, "note:a", "Fun");
    expect((await kit.fail("money.entries.update", { label: "x", rows: [a, a] })).message).toBe(
      BULK_REPEAT_MESSAGE,
    );
    const acct = { id: "note:acct", base: null, details: details() };
    expect((await kit.fail("money.entries.update", { label: "x", rows: [acct] })).message).toBe(
      BULK_CHANGED_MESSAGE,
    );
    await kit.run("money.entry.delete", { id: "note:a" });
    expect((await kit.fail("money.entries.update", { label: "x", rows: [a] })).message).toBe(
      BULK_CHANGED_MESSAGE,
    );
  });

  it("passes the details check's own message through", async () => {
    const kit = await threeRows();
    const row = recategorised(kit, "note:a", "x".repeat(301));
    expect((await kit.fail("money.entries.update", { label: "x", rows: [row] })).message).toMatch(/300/);
  });
});

describe("deleting many transactions", () => {
  it("deletes all in one step; one undo brings all back", async () => {
    const kit = await threeRows();
    const entry = await kit.run("money.entries.delete", { ids: ["note:a", "note:c"] });
    expect(entry.toast).toEqual({ text: "Deleted 2 transactions.", undo: true });
    expect(transactionRows(kit.state()).map((r) => r.record.id)).toEqual(["note:b"]);
    await kit.undo();
    expect(transactionRows(kit.state())).toHaveLength(3);
  });

  it("names a single deleted transaction", async () => {
    const kit = await threeRows();
    const entry = await kit.run("money.entries.delete", { ids: ["note:b"] });
    expect(entry.toast).toEqual({ text: "Deleted Bus.", undo: true, name: "Bus" });
  });

  it("refuses an account among the rows and deletes nothing", async () => {
    const kit = await threeRows();
    await addAccount(kit, "note:acct", "Checking");
    const before = kit.state();
    await kit.fail("money.entries.delete", { ids: ["note:a", "note:acct"] });
    expect(kit.state()).toBe(before);
    expect((await kit.fail("money.entries.delete", { ids: [] })).message).toBe(BULK_COUNT_MESSAGE);
  });
});

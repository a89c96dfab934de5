import { describe, expect, it } from "vitest";
import { transactionRows } from "../transactions";
import { ENTRY_NOT_FOUND, FINANCE_NOT_DELETABLE, NOT_DELETED, isDeletedEntry } from "./entries";
import { addAccount, addTransaction, moneyKit, propertyIds } from "./test-support";

describe("deleting and restoring entries", () => {
  it("a deleted transaction leaves every list, comes back on undo, and is restored unchanged", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:rent", { amount: "700.00" }, { title: "Rent" });
    const before = kit.rec("note:rent");
    const deleted = await kit.run("money.entry.delete", { id: "note:rent" });
    expect(deleted.toast).toEqual({ text: "Deleted Rent.", undo: true, name: "Rent" });
    expect(transactionRows(kit.state())).toHaveLength(0);
    expect(isDeletedEntry(kit.rec("note:rent")!)).toBe(true);
    expect(propertyIds(kit, "note:rent").at(-1)).toBe("orlo-deleted");

    const undone = await kit.undo();
    expect(undone.toast?.text).toBe("Undone: Deleted Rent.");
    expect(transactionRows(kit.state())).toHaveLength(1);

    await kit.run("money.entry.delete", { id: "note:rent" });
    const restored = await kit.run("money.entry.restore", { id: "note:rent" });
    expect(restored.toast?.text).toBe("Restored Rent.");
    const back = kit.rec("note:rent")!;
    expect(back.archived).toBeNull();
    expect(back.body).toEqual(before!.body);
  });

  it("deleting an entry twice changes nothing the second time", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop" });
    await kit.run("money.entry.delete", { id: "note:a" });
    const again = await kit.run("money.entry.delete", { id: "note:a" });
    expect(again.changes).toEqual([]);
  });

  it.each([
    ["a missing record", "note:none", "money.entry.delete", ENTRY_NOT_FOUND],
    ["an account", "note:acct", "money.entry.delete", FINANCE_NOT_DELETABLE],
    ["an entry that was never deleted", "note:a", "money.entry.restore", NOT_DELETED],
  ])("refuses %s", async (_, id, op, message) => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop" });
    await addAccount(kit, "note:acct", "Checking");
    expect((await kit.fail(op, { id })).message).toBe(message);
  });

  it("never offers the archived originals of a paired transfer as deleted", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop" });
    await kit.run("page.archive", { id: "note:a" });
    expect(isDeletedEntry(kit.rec("note:a")!)).toBe(false);
    expect((await kit.fail("money.entry.restore", { id: "note:a" })).message).toBe(NOT_DELETED);
  });
});

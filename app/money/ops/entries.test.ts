import { describe, expect, it } from "vitest";
import { financeRowsOf } from "../accounts";
import { transactionRows } from "../transactions";
import { ENTRY_NOT_FOUND, FINANCE_NOT_DELETABLE, NOT_DELETED, isDeletedEntry } from "./entries";
import { T0, addAccount, addTransaction, moneyKit, propertyIds } from "./test-support";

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

describe("deleting permanently", () => {
  const receipt = (note: string) => ({
    id: "11111111-1111-4111-8111-111111111111",
    note,
    name: "receipt.pdf",
    mime: "application/pdf",
    added: T0,
    size: 2,
    data: "BwgK",
  });

  it("removes a deleted entry with its memo, files and memo history, and cannot be undone", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:rent", {}, { title: "Rent", body: "first" });
    await addTransaction(kit, "note:other", {}, { title: "Other" });
    await kit.run("body.set", { id: "note:rent", body: "second" });
    await kit.run("vanta.asset.put", { id: "note:rent", attachment: { ...receipt("note:rent"), size: 3 } });
    expect(kit.content().notebook?.attachments).toHaveLength(1);
    await kit.run("money.entry.delete", { id: "note:rent" });
    const undoable = kit.undoList.length;

    const purged = await kit.run("money.entry.purge", { id: "note:rent" });
    expect(purged.toast).toEqual({ text: "Deleted Rent permanently.", undo: false, name: "Rent" });
    expect(purged.undoable).toBe(false);
    expect(kit.undoList).toHaveLength(undoable);
    expect(kit.rec("note:rent")).toBeUndefined();
    expect(kit.body("note:rent")).toBeUndefined();
    const notebook = kit.content().notebook!;
    expect(notebook.attachments).toEqual([]);
    expect(JSON.stringify(notebook.history)).not.toContain("note:rent");
    expect(kit.rec("note:other")).toBeDefined();
  });

  it.each([
    ["a missing record", "note:none", ENTRY_NOT_FOUND],
    ["an entry that is not deleted", "note:a", NOT_DELETED],
    ["an account", "note:acct", NOT_DELETED],
  ])("refuses %s", async (_, id, message) => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:a", {}, { title: "Shop" });
    await addAccount(kit, "note:acct", "Checking");
    expect((await kit.fail("money.entry.purge", { id })).message).toBe(message);
    expect(kit.rec("note:a")).toBeDefined();
  });
});

describe("deleting a transfer", () => {
  it("takes both sides out of the balances at once, and restores them together", async () => {
    const kit = await moneyKit();
    await addAccount(kit, "note:from", "Checking");
    await addAccount(kit, "note:to", "Savings");
    const data = {
      kind: "transfer",
      from: "note:from",
      to: "note:to",
      date: "2026-02-01",
      sent: "50.00",
      received: "50.00",
      memo: "",
    };
    await kit.run("money.finance.save", { id: "note:move", base: null, data });
    const transfers = () => financeRowsOf(kit.state()).filter((row) => row.data.kind === "transfer");

    const deleted = await kit.run("money.entry.delete", { id: "note:move" });
    expect(deleted.toast?.text).toBe("Deleted Account transfer.");
    expect(transfers()).toEqual([]);
    expect(isDeletedEntry(kit.rec("note:move")!)).toBe(true);

    await kit.run("money.entry.restore", { id: "note:move" });
    expect(transfers().map((row) => row.record.id)).toEqual(["note:move"]);
  });
});

// What no money operation may write is also refused by the vault check at commit,
// whichever operation tries: the check is the last line behind the operations' rules.
import { describe, expect, it } from "vitest";
import { addAccount, addTransaction, financeText, moneyKit } from "./test-support";

const rate = { kind: "rate", from: "USD", to: "EUR", rate: "0.92", date: "2026-02-01" };
const property = (id: string, value: string) => ({
  id,
  name: id === "vanta-product-details" ? "Record details" : "Recurring schedule",
  type: "text",
  value,
});

describe("the vault check behind the money operations", () => {
  it("keeps accounts active even when archived through the generic page operation", async () => {
    const kit = await moneyKit();
    await addAccount(kit, "note:chk", "Checking");
    expect((await kit.fail("page.archive", { id: "note:chk" })).message).toBe(
      "Accounts and reconciliation history must remain active",
    );
    expect(kit.rec("note:chk")!.archived).toBeNull();
  });

  it("refuses finance data saved onto a transaction", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:t1");
    expect((await kit.fail("money.finance.save", { id: "note:t1", base: null, data: rate })).message).toBe(
      "Finance settings cannot also be transactions",
    );
  });

  it("refuses details and schedules written around the money operations", async () => {
    const kit = await moneyKit();
    await addTransaction(kit, "note:t1", { date: "2026-03-01" });
    const set = (prop: ReturnType<typeof property>) =>
      kit.fail("notes.property.set", {
        id: "note:t1",
        key: prop.id,
        base: kit.rec("note:t1")!.body!.properties![0],
        property: prop,
      });
    expect((await set(property("vanta-product-details", '{"entryType":"Expense"'))).message).toBe(
      "Invalid record details",
    );
    const schedule =
      '{"version":1,"frequency":"Monthly","anchor":"2026-02-01","next":"2026-02-01","paused":false}';
    const error = await kit.fail("notes.property.set", {
      id: "note:t1",
      key: "vanta-money-schedule",
      base: null,
      property: property("vanta-money-schedule", schedule),
    });
    expect(error.message).toBe("Invalid recurring transaction details");
  });

  it("refuses an undo that would bring back a second rate for a pair", async () => {
    const kit = await moneyKit();
    await kit.run("money.finance.save", { id: "note:x1", base: null, data: rate });
    await kit.run("money.finance.remove", { id: "note:x1", base: financeText(kit, "note:x1") });
    const removal = kit.undoList.at(-1)!;
    await kit.run("money.finance.save", { id: "note:x2", base: null, data: { ...rate, rate: "0.95" } });
    const error = await kit.backend.submit({
      opId: "tx-undo-rate",
      op: "undo",
      args: { txId: removal },
      at: "2026-03-01T11:00:00",
      actor: { who: "olin", device: "mac" },
    });
    expect(error.kind === "rejected" && error.error.message).toBe("Duplicate finance settings");
    expect(kit.rec("note:x1")!.archived).not.toBeNull();
  });
});

import { describe, expect, it } from "vitest";
import { accountRows, financeRowsOf, isClosedAccount, openAccountRows } from "../accounts";
import { ACCOUNT_NOT_FOUND } from "./account-rename";
import { FINANCE_SAVE_CONFLICT } from "./finance";
import { addAccount, addTransaction, financeText, moneyKit } from "./test-support";

const openNames = (kit: Awaited<ReturnType<typeof moneyKit>>) =>
  openAccountRows(accountRows(financeRowsOf(kit.state()))).map((row) => row.data.name);

describe("closing an account", () => {
  it("keeps the account and its entries, leaves the open accounts, and one undo reopens it", async () => {
    const kit = await moneyKit();
    await addAccount(kit, "note:bank", "Bank");
    await addAccount(kit, "note:cash", "Cash");
    await addTransaction(kit, "note:shop", { account: "Bank" });
    const base = financeText(kit, "note:bank")!;

    const closed = await kit.run("money.account.close", { id: "note:bank", base, closed: true });
    expect(closed.toast).toEqual({ text: "Closed Bank.", undo: true, name: "Bank" });
    expect(isClosedAccount(kit.rec("note:bank")!)).toBe(true);
    expect(financeText(kit, "note:bank")).toBe(base);
    expect(openNames(kit)).toEqual(["Cash"]);
    expect(kit.rec("note:shop")?.archived).toBeNull();

    await kit.undo();
    expect(openNames(kit)).toEqual(["Bank", "Cash"]);

    await kit.run("money.account.close", { id: "note:bank", base, closed: true });
    const reopened = await kit.run("money.account.close", { id: "note:bank", base, closed: false });
    expect(reopened.toast?.text).toBe("Reopened Bank.");
    expect(openNames(kit)).toEqual(["Bank", "Cash"]);
  });

  it("closing a closed account changes nothing", async () => {
    const kit = await moneyKit();
    await addAccount(kit, "note:bank", "Bank");
    const base = financeText(kit, "note:bank")!;
    await kit.run("money.account.close", { id: "note:bank", base, closed: true });
    expect((await kit.run("money.account.close", { id: "note:bank", base, closed: true })).changes).toEqual(
      [],
    );
  });

  it.each([
    ["a transaction", "note:shop", "base", ACCOUNT_NOT_FOUND],
    ["a missing record", "note:none", "base", ACCOUNT_NOT_FOUND],
    ["a stale base", "note:bank", "{}", FINANCE_SAVE_CONFLICT],
  ])("refuses %s", async (_, id, base, message) => {
    const kit = await moneyKit();
    await addAccount(kit, "note:bank", "Bank");
    await addTransaction(kit, "note:shop");
    const stored = base === "base" ? financeText(kit, "note:bank") : base;
    expect((await kit.fail("money.account.close", { id, base: stored, closed: true })).message).toBe(message);
  });
});

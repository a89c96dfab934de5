import { describe, expect, it } from "vitest";
import { readReviewMark, reviewFingerprint } from "../review-marks";
import { clearedOn } from "../register";
import { ACCOUNT_NOT_FOUND } from "./account-rename";
import { CLEARED_IDS, NOT_ON_ACCOUNT } from "./register-cleared";
import { addAccount, addTransaction, detailsText, moneyKit, propertyIds } from "./test-support";

async function ledger() {
  const kit = await moneyKit();
  await addAccount(kit, "note:bank", "Bank");
  await addAccount(kit, "note:cash", "Cash");
  await addTransaction(kit, "note:shop", { account: "bank" });
  await addTransaction(kit, "note:cafe", { account: "Bank" });
  await addTransaction(kit, "note:wallet", { account: "Cash" });
  await kit.run("money.finance.save", {
    id: "note:move",
    base: null,
    data: {
      kind: "transfer",
      from: "note:bank",
      to: "note:cash",
      date: "2026-02-01",
      sent: "5.00",
      received: "5.00",
      memo: "",
    },
  });
  const marks = (id: string) => clearedOn(kit.rec(id)!);
  return { kit, marks };
}

describe("ticking entries cleared", () => {
  it("ticks many entries as one step, a transfer per account, and one undo unticks them all", async () => {
    const { kit, marks } = await ledger();
    const details = detailsText(kit, "note:shop");
    await kit.run("money.entry.cleared", {
      ids: ["note:shop", "note:move"],
      account: "note:bank",
      cleared: true,
    });
    await kit.run("money.entry.cleared", { ids: ["note:move"], account: "note:cash", cleared: true });
    expect(marks("note:shop")).toEqual(["note:bank"]);
    expect(marks("note:move")).toEqual(["note:bank", "note:cash"]);
    expect(marks("note:cafe")).toEqual([]);
    expect(detailsText(kit, "note:shop")).toBe(details);

    await kit.run("money.entry.cleared", { ids: ["note:move"], account: "note:bank", cleared: false });
    expect(marks("note:move")).toEqual(["note:cash"]);
    await kit.undo();
    await kit.undo();
    await kit.undo();
    expect(marks("note:move")).toEqual([]);
    expect(marks("note:shop")).toEqual([]);
    // No mark left behind once nothing is ticked.
    expect(propertyIds(kit, "note:shop")).not.toContain("orlo-cleared");
  });

  it("leaves a statement review mark current", async () => {
    const { kit } = await ledger();
    const rec = kit.rec("note:shop")!;
    await kit.run("money.statement.clear", {
      statement: "May",
      date: "2026-02-20",
      rows: [{ id: "note:shop", expected: JSON.stringify(rec), fingerprint: reviewFingerprint(rec, "") }],
    });
    await kit.run("money.entry.cleared", { ids: ["note:shop"], account: "note:bank", cleared: true });
    expect(readReviewMark(kit.rec("note:shop")!, "")?.current).toBe(true);
  });

  it.each([
    ["no entries", [], "note:bank", CLEARED_IDS],
    ["an entry of another account", ["note:shop", "note:wallet"], "note:bank", NOT_ON_ACCOUNT],
    ["an account itself", ["note:cash"], "note:bank", NOT_ON_ACCOUNT],
    ["a missing account", ["note:shop"], "note:none", ACCOUNT_NOT_FOUND],
  ])("refuses %s and changes nothing", async (_, ids, account, message) => {
    const { kit, marks } = await ledger();
    expect((await kit.fail("money.entry.cleared", { ids, account, cleared: true })).message).toBe(message);
    expect(marks("note:shop")).toEqual([]);
  });
});

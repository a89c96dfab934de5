import { describe, expect, it } from "vitest";
import { validateVault } from "../../store/backend/vault-check";
import { accountBalance, accountRows, financeRowsOf } from "../accounts";
import { readMoneyDetails } from "../money-details";
import { clearRows, readReviewMark, snapshotTransactions } from "../review-marks";
import { transactionRows } from "../transactions";
import { ACCOUNT_NOT_FOUND } from "./account-rename";
import { FINANCE_SAVE_CONFLICT } from "./finance";
import { addAccount, addTransaction, details, financeText, moneyKit, type Kit } from "./test-support";

/**
 * Checking in EUR and USD, Savings in EUR; entries on EUR Checking (one typed with other
 * case and spaces, a budget, a plan, a deleted one) and on the others; a transfer.
 */
async function ledger(): Promise<Kit> {
  const kit = await moneyKit();
  await addAccount(kit, "note:chk", "Checking", { opening: "100.00" });
  await addAccount(kit, "note:usd", "Checking", { currency: "USD" });
  await addAccount(kit, "note:sav", "Savings");
  await addTransaction(kit, "note:a", { account: " checking " });
  await addTransaction(kit, "note:budget", { entryType: "Budget", amount: "300.00" });
  await addTransaction(kit, "note:gone", { amount: "1.00" });
  await kit.run("money.entry.delete", { id: "note:gone" });
  await addTransaction(kit, "note:dollars", { currency: "USD" });
  await addTransaction(kit, "note:other", { account: "Savings" });
  await kit.run("money.schedule.create", {
    id: "note:rent",
    title: "Rent",
    body: "",
    details: details({ date: "2026-03-05", amount: "800.00" }),
    folder: "folder:notes-inbox",
    schedule: { version: 1, frequency: "Monthly", anchor: "2026-03-05", next: "2026-03-05", paused: false },
  });
  await kit.run("money.finance.save", {
    id: "note:move",
    base: null,
    data: {
      kind: "transfer",
      from: "note:chk",
      to: "note:sav",
      date: "2026-02-01",
      sent: "20.00",
      received: "20.00",
      memo: "",
    },
  });
  return kit;
}

const rename = (kit: Kit, name: string, id = "note:chk") =>
  kit.run("money.account.rename", { id, base: financeText(kit, id), name });
const accountOf = (kit: Kit, id: string) => readMoneyDetails(kit.rec(id)!).account;
const balance = (kit: Kit, id: string) => {
  const state = kit.state();
  const finance = financeRowsOf(state);
  const account = accountRows(finance).find((row) => row.record.id === id)!;
  return accountBalance(account.data, id, transactionRows(state), finance, "2026-03-01");
};

describe("money.account.rename", () => {
  it("renames the account and every entry booked on it in one undoable step", async () => {
    const kit = await ledger();
    const before = balance(kit, "note:chk");
    const entry = await rename(kit, "  Joint account ");
    expect(entry.toast).toEqual({
      text: "Renamed Checking to Joint account.",
      undo: true,
      name: "Joint account",
    });
    expect(JSON.parse(financeText(kit, "note:chk")!)).toMatchObject({ name: "Joint account" });
    expect(kit.rec("note:chk")!.title).toBe("Joint account");
    const booked = ["note:a", "note:budget", "note:gone", "note:rent"];
    expect(booked.map((id) => accountOf(kit, id))).toEqual(booked.map(() => "Joint account"));
    // Same name in another currency, and other accounts, are not this account.
    expect([accountOf(kit, "note:dollars"), accountOf(kit, "note:other")]).toEqual(["Checking", "Savings"]);
    expect(balance(kit, "note:chk")).toBe(before);
    expect(() => validateVault(kit.content())).not.toThrow();

    await kit.undo();
    expect(kit.rec("note:chk")!.title).toBe("Checking");
    expect(JSON.parse(financeText(kit, "note:chk")!)).toMatchObject({ name: "Checking" });
    expect(booked.map((id) => accountOf(kit, id))).toEqual([
      " checking ",
      "Checking",
      "Checking",
      "Checking",
    ]);
  });

  it("keeps a current statement review mark current, and a stale one stale", async () => {
    const kit = await ledger();
    await addTransaction(kit, "note:b", { amount: "3.00" });
    const rows = clearRows(
      new Map([
        [2, "note:a"],
        [3, "note:b"],
      ]),
      snapshotTransactions(transactionRows(kit.state())),
    );
    await kit.run("money.statement.clear", { statement: "Feb", date: "2026-02-28", rows });
    await kit.run("product.record.title", { id: "note:b", base: "Weekly shop", title: "Edited" });
    await rename(kit, "Joint account");
    const current = (id: string) => readReviewMark(kit.rec(id)!, kit.body(id) ?? "")?.current;
    expect([current("note:a"), current("note:b")]).toEqual([true, false]);
    expect(accountOf(kit, "note:b")).toBe("Joint account");
  });

  it.each([
    ["a blank name", "   ", "Complete all required fields"],
    [
      "the name of another account in its currency",
      " SAVINGS",
      "An account with this name and currency already exists",
    ],
    ["a name over 300 characters", "x".repeat(301), "Finance fields must be at most 300 characters"],
  ])("refuses %s and changes nothing", async (_case, name, message) => {
    const kit = await ledger();
    const text = financeText(kit, "note:chk");
    const error = await kit.fail("money.account.rename", { id: "note:chk", base: text, name });
    expect([error.code, error.message]).toEqual(["invalid", message]);
    expect(financeText(kit, "note:chk")).toBe(text);
    expect(accountOf(kit, "note:a")).toBe(" checking ");
  });

  it("allows a name another currency uses, and a change of case alone", async () => {
    const kit = await ledger();
    await rename(kit, "Savings", "note:usd");
    expect(accountOf(kit, "note:dollars")).toBe("Savings");
    await rename(kit, "CHECKING");
    expect(accountOf(kit, "note:a")).toBe("CHECKING");
    expect(accountOf(kit, "note:other")).toBe("Savings");
    expect(() => validateVault(kit.content())).not.toThrow();
  });

  it.each([
    ["a stale base", { id: "note:chk", base: "{}" }, "conflict", FINANCE_SAVE_CONFLICT],
    ["a transfer", { id: "note:move" }, "not-found", ACCOUNT_NOT_FOUND],
    ["a transaction", { id: "note:a" }, "not-found", ACCOUNT_NOT_FOUND],
    ["a missing record", { id: "note:none" }, "not-found", ACCOUNT_NOT_FOUND],
  ])("refuses %s", async (_case, args, code, message) => {
    const kit = await ledger();
    const base = financeText(kit, args.id) ?? null;
    const error = await kit.fail("money.account.rename", { base, ...args, name: "New" });
    expect([error.code, error.message]).toEqual([code, message]);
  });
});

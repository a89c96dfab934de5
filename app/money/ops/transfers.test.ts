import { describe, expect, it } from "vitest";
import { PAIR_ACCOUNTS_MESSAGE, PAIR_ROWS_MESSAGE } from "../accounts";
import { PAIR_TOAST, pairingExpected } from "./transfers";
import {
  addAccount,
  addTransaction,
  bases,
  details,
  financeText,
  moneyKit,
  T0,
  type Kit,
} from "./test-support";

async function ledger(): Promise<Kit> {
  const kit = await moneyKit();
  await addAccount(kit, "note:eur", "Checking");
  await addAccount(kit, "note:usd", "Dollars", { currency: "USD" });
  await addTransaction(kit, "note:out", {
    date: "2026-02-20",
    amount: "100.00",
    account: "Checking",
    category: "Transfer",
  });
  await addTransaction(kit, "note:in", {
    entryType: "Income",
    date: "2026-02-20",
    amount: "108.25",
    currency: "USD",
    account: " dollars",
    category: "Transfer",
  });
  return kit;
}

const pair = (kit: Kit, fields: Record<string, unknown> = {}) => {
  const expense = (fields["expense"] as string | undefined) ?? "note:out";
  const income = (fields["income"] as string | undefined) ?? "note:in";
  return {
    expense,
    income,
    expected: pairingExpected(kit.state(), expense, income),
    newId: "note:tr",
    ...fields,
  };
};

describe("money.transfer.pair", () => {
  it("replaces the two entries by one transfer with their own amounts; one undo restores them", async () => {
    const kit = await ledger();
    const entry = await kit.run("money.transfer.pair", pair(kit));
    expect(JSON.parse(financeText(kit, "note:tr")!)).toEqual({
      kind: "transfer",
      from: "note:eur",
      to: "note:usd",
      date: "2026-02-20",
      sent: "100.00",
      received: "108.25",
      memo: "Paired originals note:out and note:in; retained in Archive",
    });
    expect([kit.rec("note:out")!.archived, kit.rec("note:in")!.archived]).toEqual([T0, T0]);
    expect(entry.toast).toEqual({ text: PAIR_TOAST, undo: true });
    expect(entry.activity.map((a) => a.verb)).toEqual(["created", "updated", "archived", "archived"]);

    const undo = await kit.undo();
    expect(undo.toast?.text).toBe(`Undone: ${PAIR_TOAST}`);
    expect(kit.rec("note:tr")).toBeUndefined();
    expect([kit.rec("note:out")!.archived, kit.rec("note:in")!.archived]).toEqual([null, null]);
  });

  it("refuses a pairing reviewed before another window changed one of the entries", async () => {
    const kit = await ledger();
    const reviewed = pair(kit);
    await kit.run("money.transaction.update", {
      id: "note:in",
      ...bases(kit, "note:in"),
      details: details({
        entryType: "Income",
        date: "2026-02-20",
        amount: "108.00",
        currency: "USD",
        account: "Dollars",
      }),
      title: "Weekly shop",
      body: "",
    });
    const error = await kit.fail("money.transfer.pair", reviewed);
    expect([error.code, error.message]).toEqual(["conflict", PAIR_ROWS_MESSAGE]);
    expect(kit.rec("note:out")!.archived).toBeNull();
  });

  it("refuses a pairing reviewed before the accounts changed", async () => {
    const kit = await ledger();
    const reviewed = pair(kit);
    await addAccount(kit, "note:sav", "Savings");
    expect((await kit.fail("money.transfer.pair", reviewed)).message).toBe(PAIR_ROWS_MESSAGE);
  });

  it.each([
    ["two incomes", { expense: "note:in" }, PAIR_ROWS_MESSAGE],
    ["one record twice", { expense: "note:out", income: "note:out" }, PAIR_ROWS_MESSAGE],
    ["a missing record", { income: "note:none" }, PAIR_ROWS_MESSAGE],
    ["a finance record", { income: "note:usd" }, PAIR_ROWS_MESSAGE],
    ["an id in use", { newId: "note:eur" }, PAIR_ROWS_MESSAGE],
    ["entries on different days", { income: "note:in-late" }, PAIR_ROWS_MESSAGE],
    ["an archived entry", { income: "note:in-old" }, PAIR_ROWS_MESSAGE],
    ["an entry without an account", { expense: "note:out-cash" }, PAIR_ACCOUNTS_MESSAGE],
    ["two entries on one account", { income: "note:in-chk" }, PAIR_ACCOUNTS_MESSAGE],
    [
      "unequal amounts on accounts of one currency",
      { income: "note:in-sav" },
      "Same-currency transfers must have equal amounts",
    ],
  ])("refuses %s", async (_label, fields, message) => {
    const kit = await ledger();
    await addAccount(kit, "note:sav", "Savings");
    await addTransaction(kit, "note:in-late", {
      entryType: "Income",
      date: "2026-02-21",
      amount: "108.25",
      currency: "USD",
      account: "Dollars",
    });
    await addTransaction(kit, "note:in-old", {
      entryType: "Income",
      date: "2026-02-20",
      amount: "108.25",
      currency: "USD",
      account: "Dollars",
    });
    await kit.run("page.archive", { id: "note:in-old" });
    await addTransaction(kit, "note:out-cash", { date: "2026-02-20", amount: "100.00", account: "" });
    await addTransaction(kit, "note:in-chk", {
      entryType: "Income",
      date: "2026-02-20",
      amount: "100.00",
      account: "CHECKING",
    });
    await addTransaction(kit, "note:in-sav", {
      entryType: "Income",
      date: "2026-02-20",
      amount: "99.00",
      account: "Savings",
    });
    const before = kit.state();
    const error = await kit.fail("money.transfer.pair", pair(kit, fields));
    expect(error.message).toBe(message);
    expect(kit.state()).toBe(before);
  });

  it("refuses a pairing dated before an account's opening day", async () => {
    const kit = await moneyKit();
    await addAccount(kit, "note:eur", "Checking");
    await addAccount(kit, "note:new", "New", { date: "2026-02-25" });
    await addTransaction(kit, "note:out", { date: "2026-02-20", amount: "5.00", account: "Checking" });
    await addTransaction(kit, "note:in", {
      entryType: "Income",
      date: "2026-02-20",
      amount: "5.00",
      account: "New",
    });
    expect((await kit.fail("money.transfer.pair", pair(kit))).message).toBe(
      "A transfer cannot precede either opening balance",
    );
  });
});

import { describe, expect, it } from "vitest";
import { accountRows, financeRowsOf } from "../accounts";
import { compareStatement } from "../reconciliation";
import { DEVICE_DAY_MESSAGE } from "../schedules";
import { transactionRows } from "../transactions";
import { FINANCE_REMOVE_CONFLICT, FINANCE_SAVE_CONFLICT, KEEPS_HISTORY } from "./finance";
import { addAccount, addTransaction, financeText, moneyKit, T0, type Kit } from "./test-support";

const rule = (fields: Record<string, unknown> = {}) => ({
  kind: "rule",
  payee: "Corner shop",
  match: "Exact",
  direction: "Expense",
  currency: "EUR",
  category: "Groceries",
  tags: "",
  enabled: true,
  ...fields,
});
const rate = (fields: Record<string, unknown> = {}) => ({
  kind: "rate",
  from: "USD",
  to: "EUR",
  rate: "0.92",
  date: "2026-02-01",
  ...fields,
});
const rollover = (fields: Record<string, unknown> = {}) => ({
  kind: "rollover",
  category: "Groceries",
  currency: "EUR",
  start: "2026-02",
  enabled: true,
  ...fields,
});
const transfer = (fields: Record<string, unknown> = {}) => ({
  kind: "transfer",
  from: "note:eur",
  to: "note:usd",
  date: "2026-02-10",
  sent: "100.00",
  received: "108.25",
  memo: "",
  ...fields,
});

async function save(
  kit: Kit,
  id: string,
  data: Record<string, unknown>,
  extra: Record<string, unknown> = {},
) {
  return kit.run("money.finance.save", { id, base: financeText(kit, id), data, ...extra });
}

async function saveFails(
  kit: Kit,
  id: string,
  data: Record<string, unknown>,
  extra: Record<string, unknown> = {},
) {
  return kit.fail("money.finance.save", { id, base: financeText(kit, id), data, ...extra });
}

describe("money.finance.save: new records and bases", () => {
  it("creates a note titled after its kind in the inbox, as one undo step", async () => {
    const kit = await moneyKit();
    const entry = await save(kit, "note:r1", rule());
    expect(kit.rec("note:r1")).toMatchObject({
      title: "Rule: Corner shop",
      body: { folder: "folder:notes-inbox" },
      created: T0,
    });
    expect(kit.body("note:r1")).toBe("");
    expect(financeText(kit, "note:r1")).toBe(JSON.stringify(rule()));
    expect(entry.toast).toBeUndefined();
    expect(entry.activity.map((a) => a.text)).toEqual(["Created Rule: Corner shop", "Saved rule"]);
    expect(kit.undoList).toHaveLength(1);
    await kit.undo();
    expect(kit.rec("note:r1")).toBeUndefined();
  });

  it("edits with the current text as base, keeping the title; refuses stale bases, archived records and kind changes", async () => {
    const kit = await moneyKit();
    await save(kit, "note:r1", rule());
    const base = financeText(kit, "note:r1");
    await save(kit, "note:r1", rule({ payee: "Market", enabled: false }));
    expect(kit.rec("note:r1")!.title).toBe("Rule: Corner shop");
    expect(JSON.parse(financeText(kit, "note:r1")!).payee).toBe("Market");

    expect(await kit.fail("money.finance.save", { id: "note:r1", base, data: rule() })).toMatchObject({
      code: "conflict",
      message: FINANCE_SAVE_CONFLICT,
    });
    expect((await kit.fail("money.finance.save", { id: "note:r1", base: null, data: rule() })).message).toBe(
      FINANCE_SAVE_CONFLICT,
    );
    expect((await kit.fail("money.finance.save", { id: "note:new", base: "{}", data: rule() })).message).toBe(
      FINANCE_SAVE_CONFLICT,
    );
    expect((await saveFails(kit, "note:r1", rate())).message).toBe("Finance record types cannot change");
    // Validation comes first of all.
    expect(
      (await kit.fail("money.finance.save", { id: "note:r1", base, data: { ...rule(), note: "x" } })).message,
    ).toBe("Invalid finance fields");

    await kit.run("money.finance.remove", { id: "note:r1", base: financeText(kit, "note:r1") });
    expect((await saveFails(kit, "note:r1", rule())).message).toBe(FINANCE_SAVE_CONFLICT);
  });
});

describe("money.finance.save: accounts", () => {
  it.each([
    ["dated after today", { date: "2026-03-02" }, {}, "An opening balance cannot be in the future"],
    ["with a device day far from the clock", {}, { localDay: "2026-03-05" }, DEVICE_DAY_MESSAGE],
    [
      "named like an account of the same currency",
      { name: "  CHECKING " },
      {},
      "An account with this name and currency already exists",
    ],
  ])("refuses a new account %s", async (_label, fields, extra, message) => {
    const kit = await moneyKit();
    await addAccount(kit, "note:chk", "Checking");
    const data = {
      kind: "account",
      name: "Savings",
      currency: "EUR",
      date: "2026-01-01",
      opening: "0.00",
      ...fields,
    };
    expect((await saveFails(kit, "note:new", data, extra)).message).toBe(message);
  });

  it("accepts the same name in another currency and a device day one day ahead", async () => {
    const kit = await moneyKit();
    await addAccount(kit, "note:chk", "Checking");
    await addAccount(kit, "note:gbp", "checking", { currency: "GBP" });
    await kit.run("money.finance.save", {
      id: "note:tomorrow",
      base: null,
      localDay: "2026-03-02",
      data: { kind: "account", name: "Cash", currency: "EUR", date: "2026-03-02", opening: "-250.00" },
    });
    expect(accountRows(financeRowsOf(kit.state())).map((r) => r.record.title)).toEqual([
      "Checking",
      "checking",
      "Cash",
    ]);
  });

  it("never rewrites an opening balance and never removes an account", async () => {
    const kit = await moneyKit();
    await addAccount(kit, "note:chk", "Checking");
    const data = { kind: "account", name: "Checking", currency: "EUR", date: "2026-01-01", opening: "10.00" };
    expect((await saveFails(kit, "note:chk", data)).message).toBe(
      "Opening balances cannot be rewritten. Use reconciliation to correct a balance.",
    );
    expect(
      (await kit.fail("money.finance.remove", { id: "note:chk", base: financeText(kit, "note:chk") }))
        .message,
    ).toBe(KEEPS_HISTORY);
  });
});

describe("money.finance.save: transfers, rollover policies and rates", () => {
  async function twoAccounts(): Promise<Kit> {
    const kit = await moneyKit();
    await addAccount(kit, "note:eur", "Checking");
    await addAccount(kit, "note:usd", "Dollars", { currency: "USD", date: "2026-02-01" });
    await addAccount(kit, "note:eur2", "Savings");
    return kit;
  }

  it("saves a transfer between two currencies with their own amounts, and removing it archives it", async () => {
    const kit = await twoAccounts();
    await save(kit, "note:tr", transfer());
    expect(kit.rec("note:tr")!.title).toBe("Account transfer");
    const entry = await kit.run("money.finance.remove", { id: "note:tr", base: financeText(kit, "note:tr") });
    expect(entry.toast).toBeUndefined();
    expect(kit.rec("note:tr")!.archived).toBe(T0);
    await kit.undo();
    expect(kit.rec("note:tr")!.archived).toBeNull();
  });

  it.each([
    ["an account that does not exist", transfer({ to: "note:none" }), "Choose two existing accounts"],
    ["a record that is not an account", transfer({ from: "note:r1" }), "Choose two existing accounts"],
    [
      "a date before an opening day",
      transfer({ date: "2026-01-31" }),
      "A transfer cannot precede either opening balance",
    ],
    [
      "unequal amounts in one currency",
      transfer({ to: "note:eur2", sent: "10.00", received: "10.01" }),
      "Same-currency transfers must have equal amounts",
    ],
    ["the same account twice", transfer({ to: "note:eur" }), "Choose two different accounts"],
  ])("refuses a transfer with %s", async (_label, data, message) => {
    const kit = await twoAccounts();
    await save(kit, "note:r1", rule());
    expect((await saveFails(kit, "note:tr", data)).message).toBe(message);
  });

  it("applies the transfer checks again when a transfer is edited", async () => {
    const kit = await twoAccounts();
    await save(kit, "note:tr", transfer({ to: "note:eur2", received: "100.00" }));
    expect((await saveFails(kit, "note:tr", transfer({ to: "note:eur2", received: "99.00" }))).message).toBe(
      "Same-currency transfers must have equal amounts",
    );
    await save(kit, "note:tr", transfer({ to: "note:eur2", sent: "99.00", received: "99.00" }));
  });

  it("keeps one rollover policy per category key and currency, editable in place", async () => {
    const kit = await moneyKit();
    await save(kit, "note:p1", rollover());
    expect((await saveFails(kit, "note:p2", rollover({ category: " groceries " }))).message).toBe(
      "A rollover policy already exists for this category",
    );
    await save(kit, "note:p3", rollover({ currency: "USD" }));
    await save(kit, "note:p1", rollover({ enabled: false }));
    expect(JSON.parse(financeText(kit, "note:p1")!).enabled).toBe(false);
  });

  it("keeps one rate per ordered pair, editable in place", async () => {
    const kit = await moneyKit();
    await save(kit, "note:x1", rate());
    expect((await saveFails(kit, "note:x2", rate({ rate: "0.93" }))).message).toBe(
      "An exchange rate already exists for this currency pair. Edit it instead.",
    );
    await save(kit, "note:x3", rate({ from: "EUR", to: "USD", rate: "1.08" }));
    await save(kit, "note:x1", rate({ rate: "0.95" }));
    expect(kit.rec("note:x1")!.title).toBe("USD \u2192 EUR");
    // A removed rate no longer blocks a new one.
    await kit.run("money.finance.remove", { id: "note:x1", base: financeText(kit, "note:x1") });
    await save(kit, "note:x2", rate({ rate: "0.93" }));
  });
});

describe("money.finance.save: reconciliation checkpoints", () => {
  async function ledger(): Promise<Kit> {
    const kit = await moneyKit();
    await addAccount(kit, "note:chk", "Checking", { opening: "100.00" });
    await addTransaction(kit, "note:t1", { date: "2026-02-20", amount: "12.50", account: "checking " });
    return kit;
  }

  function compare(kit: Kit, day: string, closing: string) {
    const state = kit.state();
    const finance = financeRowsOf(state);
    const account = accountRows(finance).find((row) => row.record.id === "note:chk")!;
    return compareStatement(account, day, closing, {
      rows: transactionRows(state),
      finance,
      records: state.recs.values(),
    })!;
  }

  function checkpoint(c: ReturnType<typeof compare>, day: string, fields: Record<string, unknown> = {}) {
    return {
      kind: "reconciliation",
      account: "note:chk",
      date: day,
      observed: c.observed,
      adjustment: c.adjustment,
      fingerprint: c.fingerprint,
      ...fields,
    };
  }

  it("saves a matching statement without an adjustment", async () => {
    const kit = await ledger();
    const c = compare(kit, "2026-02-28", "87.50");
    expect(c.difference).toBe(0);
    await save(kit, "note:rc", checkpoint(c, "2026-02-28"));
    expect(kit.rec("note:rc")!.title).toBe("Reconciliation");
    expect((await saveFails(kit, "note:rc", checkpoint(c, "2026-02-28"))).message).toBe(
      "Reconciliation checkpoints cannot be rewritten",
    );
    expect(
      (await kit.fail("money.finance.remove", { id: "note:rc", base: financeText(kit, "note:rc") })).message,
    ).toBe(KEEPS_HISTORY);
  });

  it("needs the explicit adjustment for a difference, and the adjustment must be current", async () => {
    const kit = await ledger();
    const c = compare(kit, "2026-02-28", "80,00");
    expect(c.adjustment).toBe("-7.50");
    expect((await saveFails(kit, "note:rc", checkpoint(c, "2026-02-28"))).message).toBe(
      "The statement differs from your ledger. Review transactions or explicitly create an adjustment.",
    );
    expect(
      (
        await saveFails(kit, "note:rc", checkpoint(c, "2026-02-28", { adjustment: "-7.00" }), {
          adjust: true,
        })
      ).message,
    ).toBe("The reviewed adjustment is out of date");
    await save(kit, "note:rc", checkpoint(c, "2026-02-28"), { adjust: true });
    expect(JSON.parse(financeText(kit, "note:rc")!).adjustment).toBe("-7.50");
  });

  it("refuses a checkpoint whose account changed since the comparison", async () => {
    const kit = await ledger();
    const c = compare(kit, "2026-02-28", "87.50");
    await addTransaction(kit, "note:t2", { date: "2026-01-05", amount: "1.00", account: "Other" });
    const error = await saveFails(kit, "note:rc", checkpoint(c, "2026-02-28"));
    expect([error.code, error.message]).toEqual([
      "conflict",
      "Your account changed since review. Compare the statement again.",
    ]);
  });

  it.each([
    ["after today", "2026-03-02"],
    ["before the opening day", "2025-12-31"],
  ])("refuses a statement date %s", async (_label, day) => {
    const kit = await ledger();
    const c = compare(kit, day, "0.00");
    expect((await saveFails(kit, "note:rc", checkpoint(c, day), { adjust: true })).message).toBe(
      "Choose an account and a statement date between its opening and today",
    );
  });
});

describe("money.finance.remove", () => {
  it("refuses a stale base with the remove conflict, and a note that holds no finance data", async () => {
    const kit = await moneyKit();
    await save(kit, "note:r1", rule());
    const base = financeText(kit, "note:r1");
    await save(kit, "note:r1", rule({ enabled: false }));
    expect(await kit.fail("money.finance.remove", { id: "note:r1", base })).toMatchObject({
      code: "conflict",
      message: FINANCE_REMOVE_CONFLICT,
    });
    await addTransaction(kit, "note:t1");
    expect((await kit.fail("money.finance.remove", { id: "note:t1", base: null })).message).toBe(
      "Finance record not found",
    );
    expect((await kit.fail("money.finance.remove", { id: "note:none", base: null })).message).toBe(
      "Record not found",
    );
    expect(kit.rec("note:t1")!.archived).toBeNull();
  });
});

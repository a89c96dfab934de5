// Money in currencies without or with three minor digits, through the operations.
import { describe, expect, it } from "vitest";
import { accountBalance, accountRows, combinedValuation, financeRowsOf } from "../accounts";
import { transactionRows } from "../transactions";
import { addAccount, addTransaction, moneyKit } from "./test-support";

const transfer = (fields: Record<string, unknown>) => ({
  kind: "transfer",
  from: "note:jpy",
  to: "note:kwd",
  date: "2026-02-10",
  sent: "1200",
  received: "12.345",
  memo: "",
  ...fields,
});

async function threeAccounts() {
  const kit = await moneyKit();
  await addAccount(kit, "note:jpy", "Yen", { currency: "JPY", opening: "120000" });
  await addAccount(kit, "note:kwd", "Dinar", { currency: "KWD", opening: "-0.005" });
  await addAccount(kit, "note:eur", "Euro", { currency: "EUR", opening: "10.00" });
  return kit;
}

describe("amounts in each currency's own digits", () => {
  it.each([
    [
      "a yen amount with decimals",
      { currency: "JPY", amount: "12.5" },
      "Enter a positive amount with no decimal places",
    ],
    [
      "a dinar amount with four decimals",
      { currency: "KWD", amount: "1.2345" },
      "Enter a positive amount with up to 3 decimal places",
    ],
    [
      "a euro amount with three decimals",
      { currency: "EUR", amount: "1.234" },
      "Enter a positive amount with up to two decimal places",
    ],
    [
      "yen splits with decimals",
      {
        currency: "JPY",
        amount: "1200",
        splits: JSON.stringify([
          { amount: "600.5", category: "A" },
          { amount: "599.5", category: "B" },
        ]),
      },
      "Use positive amounts with no decimals",
    ],
  ])("refuses %s with the currency's message", async (_, fields, message) => {
    const kit = await moneyKit();
    const error = await kit.fail("product.record.create", {
      id: "note:t",
      title: "Shop",
      body: "",
      details: {
        entryType: "Expense",
        date: "2026-02-20",
        category: "Food",
        account: "",
        payee: "",
        tags: "",
        ...fields,
      },
    });
    expect(error.message).toBe(message);
    expect(kit.rec("note:t")).toBeUndefined();
  });

  it("keeps balances and transfers in minor units of each account", async () => {
    const kit = await threeAccounts();
    await addTransaction(kit, "note:t1", {
      currency: "JPY",
      amount: "99999999999",
      account: "Yen",
      entryType: "Income",
    });
    await addTransaction(kit, "note:t2", { currency: "KWD", amount: "0.105", account: "Dinar" });
    await kit.run("money.finance.save", { id: "note:x", base: null, data: transfer({}) });
    const rows = transactionRows(kit.state());
    const finance = financeRowsOf(kit.state());
    const account = (currency: string) => accountRows(finance).find((a) => a.data.currency === currency)!;
    expect(accountBalance(account("JPY").data, "note:jpy", rows, finance, "2026-03-01")).toBe(
      120_000 + 99_999_999_999 - 1200,
    );
    expect(accountBalance(account("KWD").data, "note:kwd", rows, finance, "2026-03-01")).toBe(
      -5 - 105 + 12_345,
    );
  });

  it.each([
    [
      "a yen amount sent with decimals",
      { sent: "1200.5" },
      "Enter a positive amount with no decimal places",
      "sent",
    ],
    [
      "a dinar amount with four decimals",
      { received: "1.2345" },
      "Enter a positive amount with up to 3 decimal places",
      "received",
    ],
    [
      "a euro amount with three decimals",
      { to: "note:eur", received: "1.234" },
      "Enter a positive amount with up to two decimal places",
      "received",
    ],
  ])("refuses a transfer with %s", async (_, fields, message, field) => {
    const kit = await threeAccounts();
    const error = await kit.fail("money.finance.save", { id: "note:x", base: null, data: transfer(fields) });
    expect(error).toMatchObject({ message, field });
  });

  it("values a yen account in euros and a dinar account in yen, exactly", async () => {
    const kit = await threeAccounts();
    const rate = (from: string, to: string, value: string) =>
      kit.run("money.finance.save", {
        id: `note:${from}${to}`,
        base: null,
        data: { kind: "rate", from, to, rate: value, date: "2026-02-01" },
      });
    await rate("JPY", "EUR", "0.0062");
    await rate("KWD", "EUR", "2.75");
    const finance = financeRowsOf(kit.state());
    const format = (cents: number, currency: string) => `${cents} ${currency}`;
    const valuation = combinedValuation(accountRows(finance), [], finance, "2026-03-01", "EUR", format);
    // 120000 yen × 0.0062 = 744.00 EUR; -0.005 KWD × 2.75 = -0.01375 EUR, so -1 cent.
    expect(valuation.lines.map((l) => l.cents)).toEqual(expect.arrayContaining([74_400, -1, 1000]));
    expect(valuation.total).toBe(74_400 - 1 + 1000);
  });
});

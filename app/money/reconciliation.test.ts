import { describe, expect, it } from "vitest";
import type { VaultRecord } from "../store/types";
import { accountRows, financeRows, type AccountRow } from "./accounts";
import { financeRecord, noteRecord, txnRow } from "./test-support";
import {
  checkReconciliationSave,
  checkpointStatus,
  compareStatement,
  reconciliationFingerprint,
  reconciliationToSave,
  statementRows,
} from "./reconciliation";
import type { TransactionRow } from "./transactions";

const TODAY = "2024-05-10";
const account = financeRecord("note:acc", {
  kind: "account",
  name: "Checking",
  currency: "EUR",
  date: "2024-03-01",
  opening: "-250.00",
});

function ledger(rows: TransactionRow[], extra: VaultRecord[] = []) {
  const records = [account, ...extra, ...rows.map((r) => r.record)];
  const finance = financeRows(records);
  const acc = accountRows(finance)[0] as AccountRow;
  return { acc, view: { rows, finance, records } };
}

describe("reconciliationFingerprint", () => {
  const base = [txnRow({ account: "Checking", date: "2024-04-01" }, { id: "note:t1" })];

  it("changes with any transaction in any folder, but not with a schedule or archived note", () => {
    const { acc, view } = ledger(base);
    const fp = reconciliationFingerprint(acc, view.records, view.finance, "2024-04-30");
    expect(fp).toMatch(/^[0-9a-f]{40}$/);
    expect(reconciliationFingerprint(acc, [...view.records].reverse(), view.finance, "2024-04-30")).toBe(fp);
    expect(reconciliationFingerprint(acc, view.records, view.finance, "2024-05-01")).not.toBe(fp);

    const made = txnRow({ account: "Other", date: "2030-01-01" }, { id: "note:t2" });
    const elsewhere = {
      ...made,
      record: { ...made.record, body: { ...made.record.body!, folder: "folder:x" } },
    };
    expect(
      reconciliationFingerprint(acc, [...view.records, elsewhere.record], view.finance, "2024-04-30"),
    ).not.toBe(fp);

    const archived = txnRow({}, { id: "note:t3", archived: "2024-01-01T00:00:00" });
    const schedule = noteRecord("note:s", {
      "vanta-product-details": {
        entryType: "Expense",
        date: "2024-04-01",
        amount: "1",
        currency: "EUR",
        category: "x",
        account: "",
        payee: "",
        tags: "",
      },
      "vanta-money-schedule": {
        version: 1,
        frequency: "Weekly",
        anchor: "2024-04-01",
        next: "2024-04-01",
        paused: false,
      },
    });
    expect(
      reconciliationFingerprint(
        acc,
        [...view.records, archived.record, schedule],
        view.finance,
        "2024-04-30",
      ),
    ).toBe(fp);
  });

  it("changes with a transfer and refuses a row that is not an account", () => {
    const { acc, view } = ledger(base);
    const fp = reconciliationFingerprint(acc, view.records, view.finance, "2024-04-30");
    const transfer = financeRecord("note:tr", {
      kind: "transfer",
      from: "note:acc",
      to: "note:x",
      date: "2024-04-02",
      sent: "1",
      received: "1",
      memo: "",
    });
    const finance = financeRows([...view.records, transfer]);
    expect(reconciliationFingerprint(acc, view.records, finance, "2024-04-30")).not.toBe(fp);
    const rule = financeRows([
      financeRecord("note:r", {
        kind: "rule",
        payee: "x",
        match: "Exact",
        direction: "Expense",
        currency: "EUR",
        category: "y",
        tags: "",
        enabled: true,
      }),
    ])[0]!;
    expect(() => reconciliationFingerprint(rule, [], [], "2024-04-30")).toThrow("Account not found");
  });
});

describe("compare and save", () => {
  it("saves 0.00 without approval on the opening day when the balances agree", () => {
    const { acc, view } = ledger([]);
    const compared = compareStatement(acc, "2024-03-01", " -250,00 ", view);
    expect(compared).toMatchObject({
      observed: "-250.00",
      ledger: -25000,
      difference: 0,
      adjustment: "0.00",
    });
    const fresh = compareStatement(acc, "2024-03-01", "-250.00", view);
    const data = reconciliationToSave(acc, "2024-03-01", compared, fresh, false);
    expect(data).toMatchObject({ kind: "reconciliation", account: "note:acc", adjustment: "0.00" });
    expect(() =>
      checkReconciliationSave(data, { ...view, exists: false, accounts: [acc], today: TODAY, adjust: false }),
    ).not.toThrow();
  });

  it.each([
    ["1.234,50", null],
    ["1234,50", 123450 + 25000],
    ["abc", null],
  ])("reads the closing balance %s", (closing, difference) => {
    const { acc, view } = ledger([]);
    expect(compareStatement(acc, "2024-03-01", closing, view)?.difference ?? null).toBe(difference);
  });

  it("needs approval for a difference and a fresh fingerprint", () => {
    const rows = [txnRow({ account: "Checking", date: "2024-04-01", amount: "15.00", entryType: "Income" })];
    const { acc, view } = ledger(rows);
    const compared = compareStatement(acc, "2024-04-30", "-250.00", view);
    expect(compared?.adjustment).toBe("-15.00");
    expect(() => reconciliationToSave(acc, "2024-04-30", compared, compared, false)).toThrow(
      "Choose the explicit balance adjustment or correct your transactions",
    );
    const added = txnRow({ account: "Other", date: "2024-01-01" });
    const changed = ledger([...rows, added]);
    const fresh = compareStatement(acc, "2024-04-30", "-250.00", changed.view);
    expect(() => reconciliationToSave(acc, "2024-04-30", compared, fresh, true)).toThrow(
      "Compare the statement again before saving",
    );
    expect(() => reconciliationToSave(acc, "2024-04-30", null, fresh, true)).toThrow(
      "Compare the statement again before saving",
    );

    const data = reconciliationToSave(acc, "2024-04-30", compared, compared, true);
    const ctx = { ...view, exists: false, accounts: [acc], today: TODAY, adjust: true };
    expect(() => checkReconciliationSave(data, ctx)).not.toThrow();
    expect(() => checkReconciliationSave(data, { ...ctx, adjust: false })).toThrow(
      "The statement differs from your ledger. Review transactions or explicitly create an adjustment.",
    );
    expect(() => checkReconciliationSave({ ...data, adjustment: "-14.00" }, ctx)).toThrow(
      "The reviewed adjustment is out of date",
    );
    expect(() => checkReconciliationSave(data, { ...ctx, exists: true })).toThrow(
      "Reconciliation checkpoints cannot be rewritten",
    );
    expect(() =>
      checkReconciliationSave(data, {
        ...changed.view,
        exists: false,
        accounts: [acc],
        today: TODAY,
        adjust: true,
      }),
    ).toThrow(
      expect.objectContaining({
        code: "conflict",
        message: "Your account changed since review. Compare the statement again.",
      }),
    );
  });

  it.each([
    ["after today", "2024-05-11"],
    ["before the opening day", "2024-02-29"],
  ])("refuses a statement dated %s", (_name, day) => {
    const { acc, view } = ledger([]);
    const data = {
      kind: "reconciliation" as const,
      account: "note:acc",
      date: day,
      observed: "0",
      adjustment: "0.00",
      fingerprint: "0".repeat(40),
    };
    expect(() =>
      checkReconciliationSave(data, { ...view, exists: false, accounts: [acc], today: TODAY, adjust: true }),
    ).toThrow("Choose an account and a statement date between its opening and today");
  });

  it("a checkpoint with its adjustment matches until an earlier expense is added", () => {
    const rows = [txnRow({ account: "Checking", date: "2024-04-01", amount: "15.00", entryType: "Income" })];
    const { acc, view } = ledger(rows);
    const compared = compareStatement(acc, "2024-04-30", "-250.00", view);
    const data = reconciliationToSave(acc, "2024-04-30", compared, compared, true);
    const checkpoint = financeRecord("note:rec", data);
    const after = ledger(rows, [checkpoint]);
    expect(checkpointStatus(data, acc, rows, after.view.finance)).toBe("matches");
    const later = [...rows, txnRow({ account: "checking", date: "2024-04-15", amount: "1.00" })];
    expect(checkpointStatus(data, acc, later, after.view.finance)).toBe("changed");
    expect(
      checkpointStatus(
        data,
        acc,
        [...rows, txnRow({ account: "checking", date: "2024-05-01" })],
        after.view.finance,
      ),
    ).toBe("matches");
  });
});

describe("statementRows", () => {
  const rows = [
    txnRow(
      { account: " checking ", date: "2024-05-02", amount: "3.5", payee: "x" },
      { id: "note:e1", title: "Anything" },
    ),
    txnRow(
      { account: "Checking", date: "2024-05-02", amount: "3.50", entryType: "Income" },
      { id: "note:i1" },
    ),
    txnRow({ account: "Checking", date: "2024-05-02", amount: "3.50", currency: "USD" }, { id: "note:usd" }),
    txnRow({ account: "Savings", date: "2024-05-02", amount: "3.50" }, { id: "note:sav" }),
    txnRow(
      { account: "Checking", date: "2024-05-02", amount: "3.50", entryType: "Budget" },
      { id: "note:bud" },
    ),
    txnRow({ account: "Checking", date: "2024-05-03", amount: "3.50" }, { id: "note:other-day" }),
  ];

  it("lists each line with the exact expense or income candidates", () => {
    const lines = statementRows(
      " Date , DESCRIPTION,amount\n2024-05-02,Coffee,-3.50\n2024-05-02,Refund,+3.5\n2024-05-04,None,1",
      rows,
      "CHECKING",
      "EUR",
    );
    expect(lines.map((l) => [l.line, l.date, l.title, l.amount, l.matches.map((m) => m.record.id)])).toEqual([
      [2, "2024-05-02", "Coffee", -350, ["note:e1"]],
      [3, "2024-05-02", "Refund", 350, ["note:i1"]],
      [4, "2024-05-04", "None", 100, []],
    ]);
  });

  it.each([
    [
      "a semicolon header",
      "Date;Description;Amount\n2024-05-02;x;1",
      "Use Date,Description,Amount columns, ISO dates and signed dot-decimal amounts.",
    ],
    [
      "other columns",
      "Date,Amount,Description\n2024-05-02,1,x",
      "Use Date,Description,Amount columns, ISO dates and signed dot-decimal amounts.",
    ],
    ["an untrimmed date", "Date,Description,Amount\n 2024-05-02,x,1", "Line 2: invalid ISO date"],
    [
      "a day-first date",
      "Date,Description,Amount\n2024-05-02,x,1\n02/05/2024,x,1",
      "Line 3: invalid ISO date",
    ],
    [
      "a comma decimal",
      'Date,Description,Amount\n2024-05-02,x,"1,5"',
      "Use an amount without thousands separators and at most two decimals",
    ],
    ["a header alone", "Date,Description,Amount", "Include a header and at least one transaction"],
    [
      "a bad date after a two-line description and a blank line",
      'Date,Description,Amount\n2024-05-02,"two\nlines",1\n\n2024-13-01,x,1',
      "Line 5: invalid ISO date",
    ],
  ])("refuses %s", (_name, text, message) => {
    expect(() => statementRows(text, rows, "Checking", "EUR")).toThrow(message);
  });

  it("accepts 500 lines and refuses 501", () => {
    const body = (n: number) =>
      ["Date,Description,Amount", ...Array.from({ length: n }, () => "2024-05-02,x,1")].join("\n");
    expect(statementRows(body(500), [], "Checking", "EUR")).toHaveLength(500);
    expect(() => statementRows(body(501), [], "Checking", "EUR")).toThrow("Review up to 500 statement rows");
  });
});

// A deterministic money vault for the ledger benchmarks: transactions over three
// years (2024-2026) with splits, tags, payees and accounts in three currencies,
// plus accounts, transfers, rates, rollover policies, rules and recurring entries.
import type { BodyPair, VaultRecord } from "../app/store/types";
import { EXPENSE_CATEGORIES as EXPENSE } from "../app/money/categories";
import { prng } from "./prng";

const PAYEES = [
  "Corner shop",
  "Hofer",
  "Spar",
  "Mercator",
  "Petrol",
  "Lidl",
  "Cafe Central",
  "Uber",
  "Netflix",
  "Amazon",
  "Pharmacy",
  "IKEA",
  "Landlord",
  "Employer",
  "Client A",
  "Client B",
];
const INCOME = ["Salary", "Freelance", "Business", "Gifts", "Interest", "Refunds"];
const TAGS = ["Essential", "Recurring", "Work", "Personal", "Holiday", "Tax", "Kids", "Car"];
const ACCOUNTS: [string, string][] = [
  ["Checking", "EUR"],
  ["Savings", "EUR"],
  ["Cash", "EUR"],
  ["Dollar card", "USD"],
  ["Pound account", "GBP"],
];

function pad(n: number, width = 2): string {
  return String(n).padStart(width, "0");
}

function uuid(rand: () => number): string {
  const hex = () => Math.floor(rand() * 16).toString(16);
  const part = (n: number) => Array.from({ length: n }, hex).join("");
  return `${part(8)}-${part(4)}-4${part(3)}-8${part(3)}-${part(12)}`;
}

function record(
  id: string,
  title: string,
  stamp: string,
  properties: { id: string; name: string; value: string }[],
): VaultRecord {
  return {
    id,
    type: "item",
    slug: id.slice(5, 17),
    title,
    aliases: [],
    archived: null,
    created: stamp,
    createdBy: "olin",
    updated: stamp,
    updatedBy: "olin",
    body: {
      folder: "folder:notes-inbox",
      properties: properties.map((p) => ({ ...p, type: "text" as const })),
    },
  };
}

export interface MoneyFixture {
  recs: VaultRecord[];
  bodies: BodyPair[];
}

/** `count` records in all, about 98% of them transactions. */
export function moneyFixture(count: number, seed = 42): MoneyFixture {
  const rand = prng(seed);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(rand() * list.length)] as T;
  const recs: VaultRecord[] = [];
  const bodies: BodyPair[] = [];
  const finance = (title: string, data: object) =>
    recs.push(
      record(`note:${uuid(rand)}`, title, "2024-01-01T09:00:00", [
        { id: "vanta-money-finance", name: "Finance data", value: JSON.stringify(data) },
      ]),
    );

  const accountIds: string[] = [];
  for (const [name, currency] of ACCOUNTS) {
    finance(name, { kind: "account", name, currency, date: "2024-01-01", opening: "1500.00" });
    accountIds.push(recs[recs.length - 1]!.id);
  }
  finance("USD \u2192 EUR", { kind: "rate", from: "USD", to: "EUR", rate: "0.923456", date: "2026-01-02" });
  finance("GBP \u2192 EUR", { kind: "rate", from: "GBP", to: "EUR", rate: "1.17", date: "2026-01-02" });
  for (const category of EXPENSE.slice(0, 5)) {
    finance(`Rollover: ${category}`, {
      kind: "rollover",
      category,
      currency: "EUR",
      start: "2024-03",
      enabled: true,
    });
  }
  for (let i = 0; i < 20; i++) {
    const payee = PAYEES[i % PAYEES.length]!;
    finance(`Rule: ${payee}`, {
      kind: "rule",
      payee,
      match: i % 2 ? "Exact" : "Contains",
      direction: "Expense",
      currency: "EUR",
      category: pick(EXPENSE),
      tags: "",
      enabled: true,
    });
  }
  const transfers = Math.floor(count / 100);
  for (let i = 0; i < transfers; i++) {
    const day = `${2024 + (i % 3)}-${pad(1 + (i % 12))}-${pad(1 + (i % 28))}`;
    finance("Account transfer", {
      kind: "transfer",
      from: accountIds[0],
      to: accountIds[1],
      date: day,
      sent: "50.00",
      received: "50.00",
      memo: "",
    });
  }
  const schedules = 30;
  for (let i = 0; i < schedules; i++) {
    const next = `2026-${pad(1 + (i % 12))}-${pad(1 + (i % 28))}`;
    const details = {
      entryType: "Expense",
      date: next,
      amount: "9.99",
      currency: "EUR",
      category: "Subscriptions",
      account: "Checking",
      payee: pick(PAYEES),
      tags: "Recurring",
    };
    const schedule = { version: 1, frequency: "Monthly", anchor: next, next, paused: false };
    recs.push(
      record(`note:${uuid(rand)}`, "Plan", "2024-01-01T09:00:00", [
        { id: "vanta-product-details", name: "Record details", value: JSON.stringify(details) },
        { id: "vanta-money-schedule", name: "Recurring schedule", value: JSON.stringify(schedule) },
      ]),
    );
  }

  while (recs.length < count) {
    const year = 2024 + Math.floor(rand() * 3);
    const month = 1 + Math.floor(rand() * 12);
    const date = `${year}-${pad(month)}-${pad(1 + Math.floor(rand() * 28))}`;
    const roll = rand();
    const entryType = roll < 0.8 ? "Expense" : roll < 0.92 ? "Income" : "Budget";
    const [account, currency] = rand() < 0.85 ? pick(ACCOUNTS.slice(0, 3)) : pick(ACCOUNTS.slice(3));
    const cents =
      entryType === "Income" ? 50_000 + Math.floor(rand() * 400_000) : 100 + Math.floor(rand() * 20_000);
    const amount = `${Math.floor(cents / 100)}.${pad(cents % 100)}`;
    const category = entryType === "Income" ? pick(INCOME) : pick(EXPENSE);
    const tagCount = Math.floor(rand() * 3);
    const tags = Array.from({ length: tagCount }, () => pick(TAGS))
      .filter((t, i, all) => all.indexOf(t) === i)
      .join(", ");
    const details: Record<string, string> = {
      entryType,
      date,
      amount,
      currency,
      category,
      account: entryType === "Budget" ? "" : account,
      payee: entryType === "Budget" ? "" : pick(PAYEES),
      tags,
    };
    if (entryType === "Expense" && rand() < 0.1 && cents >= 200) {
      const first = Math.floor(cents / 2);
      const a = (c: number) => `${Math.floor(c / 100)}.${pad(c % 100)}`;
      details["category"] = "Split transaction";
      details["splits"] = JSON.stringify([
        { amount: a(first), category: pick(EXPENSE) },
        { amount: a(cents - first), category: pick(EXPENSE) },
      ]);
    }
    const stamp = `${date}T${pad(8 + Math.floor(rand() * 12))}:${pad(Math.floor(rand() * 60))}:00`;
    const rec = record(`note:${uuid(rand)}`, details["payee"] || `${category} budget`, stamp, [
      { id: "vanta-product-details", name: "Record details", value: JSON.stringify(details) },
    ]);
    recs.push(rec);
    if (rand() < 0.3) bodies.push([rec.id, `Receipt kept. ${pick(TAGS)} purchase at ${details["payee"]}.`]);
  }
  return { recs, bodies };
}

// Accounts and transactions saved straight through the operations, for the finance screens' tests.
import type { Frequency } from "../../money/schedules";
import type { WorkspaceRuntime } from "../state/runtime";

/** Saves an account directly and returns its id. */
export async function seedAccount(
  runtime: WorkspaceRuntime,
  id: string,
  name: string,
  currency = "EUR",
  opening = "0.00",
): Promise<string> {
  await runtime.dispatcher.dispatch("money.finance.save", {
    id,
    base: null,
    data: { kind: "account", name, currency, date: "2026-01-01", opening },
  });
  return id;
}

export async function seedTransaction(
  runtime: WorkspaceRuntime,
  id: string,
  fields: {
    entryType?: "Expense" | "Income";
    date: string;
    amount: string;
    account: string;
    currency?: string;
  },
): Promise<void> {
  await runtime.dispatcher.dispatch("product.record.create", {
    id,
    title: `${fields.entryType ?? "Expense"} ${fields.amount}`,
    body: "",
    folder: "folder:notes-inbox",
    details: {
      entryType: fields.entryType ?? "Expense",
      date: fields.date,
      amount: fields.amount,
      currency: fields.currency ?? "EUR",
      category: "Other",
      account: fields.account,
      payee: "Shop",
      tags: "",
    },
  });
}

/** Saves an active expense plan on the account "Bank"; by default the monthly rent of 800.00. */
export async function seedPlan(
  runtime: WorkspaceRuntime,
  next: string,
  plan: { id?: string; title?: string; amount?: string; payee?: string; frequency?: Frequency } = {},
): Promise<void> {
  await runtime.dispatcher.dispatch("money.schedule.create", {
    id: plan.id ?? "note:rent",
    title: plan.title ?? "Rent",
    body: "",
    folder: "folder:notes-inbox",
    details: {
      entryType: "Expense",
      date: next,
      amount: plan.amount ?? "800.00",
      currency: "EUR",
      category: "Home",
      account: "Bank",
      payee: plan.payee ?? "Landlord",
      tags: "",
    },
    schedule: { version: 1, frequency: plan.frequency ?? "Monthly", anchor: next, next, paused: false },
  });
}

// A workspace runtime over a fresh in-memory vault, for the finance screens' tests.
import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { makeClock } from "../../dates/clock";
import { registerOperations } from "../../register-ops";
import { seedVault } from "../../store/records/seed";
import { OverlayProvider } from "../../ui/overlays";
import { createWorkspaceRuntime, type WorkspaceRuntime } from "../state/runtime";
import { RuntimeProvider } from "../state/runtime-context";

let registered = false;

/** A started runtime whose clock reads 09:00 UTC on the given day. */
export async function startRuntime(day = "2026-03-10"): Promise<WorkspaceRuntime> {
  if (!registered) {
    registerOperations();
    registered = true;
  }
  const [y, m, d] = day.split("-").map(Number) as [number, number, number];
  const runtime = createWorkspaceRuntime({
    vault: {
      content: seedVault(),
      save: async () => undefined,
      access: {
        enabled: () => true,
        run: (task) => task(),
        load: async () => undefined,
        changed: () => undefined,
      },
    },
    clock: makeClock(() => Date.UTC(y, m - 1, d, 9, 0, 0)),
    navigate: () => undefined,
  });
  await runtime.start();
  return runtime;
}

export function renderWith(runtime: WorkspaceRuntime, ui: ReactNode) {
  return render(
    <RuntimeProvider runtime={runtime}>
      <OverlayProvider>{ui}</OverlayProvider>
    </RuntimeProvider>,
  );
}

/** Saves an account directly and returns its id. */
export async function seedAccount(
  runtime: WorkspaceRuntime,
  id: string,
  name: string,
  currency: "EUR" | "USD" | "GBP" = "EUR",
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
    currency?: "EUR" | "USD";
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

// Small record builders for the ledger tests (schedules, CSV, forecast, figures).

import type { VaultRecord } from "../store/types";
import type { MoneyDetails } from "./money-details";
import type { TransactionRow } from "./transactions";

let counter = 0;

export function noteRecord(
  id: string,
  properties: Record<string, unknown> = {},
  extra: Partial<VaultRecord> = {},
): VaultRecord {
  const names: Record<string, string> = {
    "vanta-product-details": "Record details",
    "vanta-money-schedule": "Recurring schedule",
    "vanta-money-finance": "Finance data",
    "orlo-statement-cleared": "Statement reviewed",
  };
  return {
    id,
    type: "item",
    slug: id.replace(/^[a-z]+:/, ""),
    title: id,
    aliases: [],
    archived: null,
    created: "2024-01-01T00:00:00",
    createdBy: "olin",
    updated: "2024-01-01T00:00:00",
    updatedBy: "olin",
    body: {
      folder: "folder:notes-inbox",
      properties: Object.entries(properties).map(([key, value]) => ({
        id: key,
        name: names[key] ?? key,
        type: "text" as const,
        value: typeof value === "string" ? value : JSON.stringify(value),
      })),
    },
    ...extra,
  };
}

export function details(fields: Partial<MoneyDetails> = {}): MoneyDetails {
  return {
    entryType: "Expense",
    date: "2024-05-01",
    amount: "10.00",
    currency: "EUR",
    category: "Other",
    account: "",
    payee: "",
    tags: "",
    ...fields,
  };
}

/** A transaction record with its row. */
export function txn(
  fields: Partial<MoneyDetails> = {},
  extra: Partial<VaultRecord> & { memo?: string } = {},
): TransactionRow {
  const { memo, ...rest } = extra;
  const d = details(fields);
  const record = noteRecord(rest.id ?? `note:t${++counter}`, { "vanta-product-details": d }, rest);
  return { record, details: d, memo: memo ?? "" };
}

export function financeRecord(
  id: string,
  data: Record<string, unknown>,
  extra: Partial<VaultRecord> = {},
): VaultRecord {
  return noteRecord(id, { "vanta-money-finance": data }, extra);
}

export function financeRow(
  id: string,
  data: { kind: string } | (Record<string, unknown> & { kind: string }),
) {
  const d = data as { kind: string } & Record<string, unknown>;
  return { record: financeRecord(id, d), data: d };
}

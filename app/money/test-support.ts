// Small record builders shared by the money tests: notes and states (`note`, `txn`,
// `finance`, `stateOf`), and ready-made rows for the ledger functions that take rows
// (`noteRecord`, `txnRow`, `financeRecord`, `financeRow`).
import type { VaultRecord } from "../store/types";
import type { MoneyDetails } from "./money-details";
import type { TransactionRow } from "./transactions";

let counter = 0;

export function note(
  fields: {
    id?: string;
    updated?: string;
    created?: string;
    archived?: string | null;
    folder?: string;
    title?: string;
  } = {},
  properties: { id: string; name?: string; type?: string; value: unknown }[] = [],
): VaultRecord {
  counter += 1;
  const stamp = fields.created ?? "2024-01-01T00:00:00";
  return {
    id: fields.id ?? `note:${String(counter).padStart(6, "0")}`,
    type: "item",
    slug: `n-${counter}`,
    title: fields.title ?? "Entry",
    aliases: [],
    archived: fields.archived ?? null,
    created: stamp,
    createdBy: "olin",
    updated: fields.updated ?? stamp,
    updatedBy: "olin",
    body: {
      folder: fields.folder ?? "folder:notes-inbox",
      properties: properties.map((p) => ({
        id: p.id,
        name: p.name ?? p.id,
        type: p.type ?? "text",
        value: p.value,
      })) as never,
    },
  };
}

export function details(overrides: Partial<MoneyDetails> = {}): MoneyDetails {
  return {
    entryType: "Expense",
    date: "2024-05-02",
    amount: "10.00",
    currency: "EUR",
    category: "Groceries",
    account: "",
    payee: "",
    tags: "",
    ...overrides,
  };
}

/** A transaction note carrying the given details. */
export function txn(
  overrides: Partial<MoneyDetails> = {},
  fields: Parameters<typeof note>[0] = {},
): VaultRecord {
  return note(fields, [{ id: "vanta-product-details", value: JSON.stringify(details(overrides)) }]);
}

/** A finance note carrying the given data object. */
export function finance(data: Record<string, unknown>, fields: Parameters<typeof note>[0] = {}): VaultRecord {
  return note(fields, [{ id: "vanta-money-finance", value: JSON.stringify(data) }]);
}

export function stateOf(records: VaultRecord[], bodies: [string, string][] = []) {
  return { recs: new Map(records.map((r) => [r.id, r])), bodies: new Map(bodies) };
}

let rowCounter = 0;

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

/** The details the ledger rows start from: `details` dated a day earlier and left in "Other". */
export function rowDetails(fields: Partial<MoneyDetails> = {}): MoneyDetails {
  return details({ date: "2024-05-01", category: "Other", ...fields });
}

/** A transaction record with its row. */
export function txnRow(
  fields: Partial<MoneyDetails> = {},
  extra: Partial<VaultRecord> & { memo?: string } = {},
): TransactionRow {
  const { memo, ...rest } = extra;
  const d = rowDetails(fields);
  const record = noteRecord(rest.id ?? `note:t${++rowCounter}`, { "vanta-product-details": d }, rest);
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

// Small record builders shared by the money tests.
import type { VaultRecord } from "../store/types";
import type { MoneyDetails } from "./money-details";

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

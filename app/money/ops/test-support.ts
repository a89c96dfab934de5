// Test support for the money operations: a kit with the money operations and checks
// registered, money details and finance data builders, and the bases an editor sends.
import {
  DETAILS_PROPERTY,
  FINANCE_PROPERTY,
  SCHEDULE_PROPERTY,
  notePropertyText,
} from "../../notes/note-properties";
import { contentHash } from "../../store/records/content-hash";
import { makeKit, type Kit } from "../../store/test-support";
import type { VaultRecord } from "../../store/types";
import type { MoneyDetails } from "../money-details";
import { registerMoneyOps } from "./index";

export { T0 } from "../../store/test-support";
export type { Kit };

export async function moneyKit(extra: Parameters<typeof makeKit>[0] = {}): Promise<Kit> {
  registerMoneyOps();
  return makeKit(extra);
}

export function details(fields: Partial<MoneyDetails> = {}): MoneyDetails {
  return {
    entryType: "Expense",
    date: "2026-02-20",
    amount: "12.50",
    currency: "EUR",
    category: "Groceries",
    account: "Checking",
    payee: "Corner shop",
    tags: "",
    ...fields,
  };
}

/** Creates a transaction note; returns its id. */
export async function addTransaction(
  kit: Kit,
  id: string,
  fields: Partial<MoneyDetails> = {},
  extra: { title?: string; body?: string; folder?: string } = {},
): Promise<string> {
  await kit.run("product.record.create", {
    id,
    title: extra.title ?? "Weekly shop",
    body: extra.body ?? "",
    details: details(fields),
    ...(extra.folder ? { folder: extra.folder } : {}),
  });
  return id;
}

export function detailsText(kit: Kit, id: string): string | null {
  return notePropertyText(kit.rec(id), DETAILS_PROPERTY);
}

export function scheduleText(kit: Kit, id: string): string | null {
  return notePropertyText(kit.rec(id), SCHEDULE_PROPERTY);
}

export function financeText(kit: Kit, id: string): string | null {
  return notePropertyText(kit.rec(id), FINANCE_PROPERTY);
}

/** What a transaction editor sends as its bases. */
export function bases(
  kit: Kit,
  id: string,
): { baseDetails: string | null; baseTitle: string; baseBody: string } {
  const rec = kit.rec(id) as VaultRecord;
  return {
    baseDetails: detailsText(kit, id),
    baseTitle: rec.title ?? "",
    baseBody: contentHash(kit.body(id) ?? ""),
  };
}

/** Saves a new account; returns its id. */
export async function addAccount(
  kit: Kit,
  id: string,
  name: string,
  fields: { currency?: string; date?: string; opening?: string } = {},
): Promise<string> {
  const data = {
    kind: "account",
    name,
    currency: fields.currency ?? "EUR",
    date: fields.date ?? "2026-01-01",
    opening: fields.opening ?? "0.00",
  };
  await kit.run("money.finance.save", { id, base: null, data });
  return id;
}

/** The properties of a note, by id, in stored order. */
export function propertyIds(kit: Kit, id: string): string[] {
  return (kit.rec(id)?.body?.properties ?? []).map((p) => p.id);
}

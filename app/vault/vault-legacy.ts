// The first format of the vault (version 1, a flat list of items). Such a document
// is still accepted when sealing and opening; the content model converts it on open.
import { isPlainObject } from "../store/records/plain-object";

const MAX_ITEMS = 10_000;
const MAX_BODY = 500_000;
const MAX_FIELD = 1_000;
const TEXT_FIELDS = ["title", "body", "date", "end", "folder", "updated"] as const;

export interface LegacyItem {
  id: string;
  done: boolean;
  title: string;
  body: string;
  date: string;
  end: string;
  folder: string;
  updated: string;
}

export interface LegacyVault {
  version: 1;
  items: LegacyItem[];
}

/** True when the document is not a current (version 2) vault and so is read as legacy. */
export function isLegacyDocument(doc: unknown): boolean {
  return !(isPlainObject(doc) && doc.version === 2);
}

/** The legacy check; throws its fixed messages. */
export function checkLegacyVault(doc: unknown): asserts doc is LegacyVault {
  if (!isPlainObject(doc) || doc.version !== 1 || !Array.isArray(doc.items) || doc.items.length > MAX_ITEMS) {
    throw new Error("Invalid vault");
  }
  const seen = new Set<string>();
  for (const item of doc.items as unknown[]) {
    if (!isPlainObject(item) || typeof item.id !== "string" || item.id === "" || seen.has(item.id)) {
      throw new Error("Invalid item");
    }
    if (typeof item.done !== "boolean") throw new Error("Invalid item");
    seen.add(item.id);
    for (const name of TEXT_FIELDS) {
      const value = item[name];
      const limit = name === "body" ? MAX_BODY : MAX_FIELD;
      if (typeof value !== "string" || value.length > limit) throw new Error("Invalid field");
    }
    if ((item.title as string).trim() === "" || Number.isNaN(Date.parse(item.updated as string))) {
      throw new Error("Invalid item");
    }
  }
}

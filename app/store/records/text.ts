// Title normalising and slugs.
//
//   normalizeText("  Čaj   & Piškoti ")  // "caj & piskoti"
//   slugify("Čaj & Piškoti")             // "caj-piskoti"
//   uniqueSlug(state, "item", "rent")    // "rent-3" when rent and rent-2 are taken
import type { VaultState } from "../types";
import { slugIndex, slugNamespace } from "./views";

const LETTERS: Record<string, string> = { đ: "d", Đ: "d", ł: "l", Ł: "l", ß: "ss", ø: "o", Ø: "o" };

/**
 * An argument as text: a string as it is, a number or boolean written out, anything else
 * (an object, null, undefined) empty rather than "[object Object]".
 */
export function textArg(value: unknown): string {
  if (typeof value === "string") return value;
  return typeof value === "number" || typeof value === "boolean" ? String(value) : "";
}

export function normalizeText(text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[đĐłŁßøØ]/g, (c) => LETTERS[c]!)
    .toLowerCase()
    .replace(/\s+/g, " ")
    .trim();
}

export function slugify(text: string, limit = 60): string {
  const slug = normalizeText(text)
    .replace(/&/g, " ")
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, limit)
    .replace(/-+$/, "");
  return slug === "" ? "untitled" : slug;
}

export function uniqueSlug(state: VaultState, type: string, base: string, ownId?: string): string {
  const ns = slugNamespace(type);
  const index = slugIndex(state);
  const own = ownId ? state.recs.get(ownId) : undefined;
  const ownKeys = own && slugNamespace(own.type) === ns ? [own.slug, own.body?.slug] : [];
  // The taken set: every slug of the namespace except the own record's.
  const taken = (slug: string) => {
    let count = index.get(`${ns}\u0000${slug}`) ?? 0;
    for (const k of ownKeys) if (k === slug) count--;
    return count > 0;
  };
  const start = base === "" ? "untitled" : base;
  if (!taken(start)) return start;
  for (let n = 2; ; n++) {
    const candidate = `${start}-${n}`;
    if (!taken(candidate)) return candidate;
  }
}

// Title normalising and slugs.
//
//   normalizeText("  Čaj   & Piškoti ")  // "caj & piskoti"
//   slugify("Čaj & Piškoti")             // "caj-piskoti"
//   uniqueSlug(state, "item", "rent")    // "rent-3" when rent and rent-2 are taken
import type { VaultState } from "./types";

const LETTERS: Record<string, string> = { đ: "d", Đ: "d", ł: "l", Ł: "l", ß: "ss", ø: "o", Ø: "o" };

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

/** Persons and organisations share one slug namespace; every other type has its own. */
function namespaceOf(type: string): string {
  return type === "person" || type === "org" ? "person" : type;
}

export function uniqueSlug(state: VaultState, type: string, base: string, ownId?: string): string {
  const ns = namespaceOf(type);
  const taken = new Set<string>();
  for (const rec of state.recs.values()) {
    if (rec.id === ownId || namespaceOf(rec.type) !== ns) continue;
    taken.add(rec.slug);
    const bodySlug = rec.body?.slug;
    if (typeof bodySlug === "string") taken.add(bodySlug);
  }
  const start = base === "" ? "untitled" : base;
  if (!taken.has(start)) return start;
  for (let n = 2; ; n++) {
    const candidate = `${start}-${n}`;
    if (!taken.has(candidate)) return candidate;
  }
}

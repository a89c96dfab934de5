// Opening a decrypted vault document: check it, sanitise two preference keys, apply
// the notes-folder fix; a legacy document (an `items` array) is converted first.
//
//   const content = openVault(decrypted, "money");   // throws "Invalid Den vault" etc.
import { contentHash } from "../records/content-hash";
import { fixNotesFolders, fullSeed } from "../records/seed";
import { slugify, textArg } from "../records/text";
import type { Prefs, VaultContent, VaultRecord } from "../types";
import { validateVault } from "./vault-check";
import { isPlainObject } from "../records/plain-object";

/** Drops `recent` unless it is at most 100 strings, and `usage` unless all its values are finite numbers. */
export function sanitizePrefs(prefs: Prefs): Prefs {
  let out = prefs;
  const recent = prefs.recent;
  if (
    recent !== undefined &&
    !(Array.isArray(recent) && recent.length <= 100 && recent.every((v) => typeof v === "string"))
  ) {
    out = { ...out };
    delete out.recent;
  }
  const usage = prefs.usage;
  if (
    usage !== undefined &&
    !(isPlainObject(usage) && Object.values(usage).every((v) => typeof v === "number" && Number.isFinite(v)))
  ) {
    if (out === prefs) out = { ...out };
    delete out.usage;
  }
  return out;
}

const pad = (n: number) => String(n).padStart(2, "0");

/** The device's local time of a legacy `updated` value, as a timestamp with seconds. */
function localStamp(value: unknown, fallback: string): string {
  if (typeof value !== "number" && typeof value !== "string") return fallback;
  const d = new Date(value);
  if (Number.isNaN(d.getTime())) return fallback;
  return `${String(d.getFullYear()).padStart(4, "0")}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

const MAX_SUFFIX = 200;
const MAX_SLUG = 200;
const HASH_CHARS = 16;

const digest = (text: string) => contentHash(text).slice(0, HASH_CHARS);

/**
 * The id suffix of a converted legacy item. A legacy id that is already a valid suffix
 * is kept, so links to it go on working; one with white space or over the length limit
 * becomes a readable part of it plus a digest of the whole id (the same id always gives
 * the same suffix), numbered on in the rare case that suffix is already taken.
 */
function legacySuffix(legacyId: string, taken: ReadonlySet<string>): string {
  if (legacyId.length >= 1 && legacyId.length <= MAX_SUFFIX && !/\s/.test(legacyId)) return legacyId;
  const readable = legacyId
    .replace(/\s+/g, "-")
    .slice(0, 100)
    .replace(/^-+|-+$/g, "");
  const base = `${readable === "" ? "legacy" : readable}-${digest(legacyId)}`;
  let suffix = base;
  for (let n = 2; taken.has(suffix); n++) suffix = `${base}-${n}`;
  return suffix;
}

/** Title slug, a dash and the suffix; a suffix too long for that is shortened with its digest. */
function legacySlug(titleSlug: string, suffix: string): string {
  const slug = `${titleSlug}-${suffix}`;
  if (slug.length <= MAX_SLUG) return slug;
  const room = MAX_SLUG - titleSlug.length - 2 - HASH_CHARS;
  return `${titleSlug}-${suffix.slice(0, room)}-${digest(suffix)}`;
}

function convertLegacy(items: unknown[]): VaultContent {
  const seed = fullSeed();
  const fallback = "2026-10-19T00:00:00";
  const raws = items.map((raw) => (isPlainObject(raw) ? raw : {}));
  const legacyIds = raws.map((item) => textArg(item.id));
  // Valid legacy ids keep their suffix, so they are claimed before any converted one.
  const taken = new Set(legacyIds.filter((id) => legacySuffix(id, new Set()) === id));
  const recs: VaultRecord[] = raws.map((item, index) => {
    const legacyId = legacyIds[index]!;
    const kept = taken.has(legacyId);
    const suffix = kept ? legacyId : legacySuffix(legacyId, taken);
    taken.add(suffix);
    const title = typeof item.title === "string" ? item.title : "";
    const stamp = localStamp(item.updated, fallback);
    const blank = title.trim() === "";
    const rec: VaultRecord = {
      id: `item:${suffix}`,
      type: "item",
      slug: legacySlug(blank ? "item" : slugify(title), suffix),
      // An item needs a title; an untitled legacy item must not make the whole vault unreadable.
      title: blank ? "Untitled" : title,
      aliases: [],
      archived: null,
      created: stamp,
      updated: stamp,
      createdBy: "manual",
      updatedBy: "manual",
      // The old id is kept so a lookup of "item:" + it still finds the record.
      ...(suffix !== legacyId ? { legacyId } : {}),
    };
    return rec;
  });
  return { ...seed, recs: [...seed.recs, ...recs] };
}

export function openVault(content: unknown, _editionKind = "money"): VaultContent {
  let doc: unknown = content;
  if (!(isPlainObject(content) && content.version === 2)) {
    if (!isPlainObject(content) || !Array.isArray(content.items)) throw new Error("Invalid Den vault");
    doc = convertLegacy(content.items);
  }
  validateVault(doc);
  const checked = doc as VaultContent;
  const prefs = sanitizePrefs(checked.prefs);
  const opened = prefs === checked.prefs ? checked : { ...checked, prefs };
  return fixNotesFolders(opened);
}

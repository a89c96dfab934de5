// Opening a decrypted vault document: check it, sanitise two preference keys, apply
// the notes-folder fix; a legacy document (an `items` array) is converted first.
//
//   const content = openVault(decrypted, "money");   // throws "Invalid Den vault" etc.
import { fixNotesFolders, fullSeed } from "../records/seed";
import { slugify } from "../records/text";
import type { Prefs, VaultContent, VaultRecord } from "../types";
import { checkVault } from "./vault-check";

const isObj = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v);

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
    !(isObj(usage) && Object.values(usage).every((v) => typeof v === "number" && Number.isFinite(v)))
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

function convertLegacy(items: unknown[]): VaultContent {
  const seed = fullSeed();
  const fallback = "2026-10-19T00:00:00";
  const recs: VaultRecord[] = items.map((raw) => {
    const item = isObj(raw) ? raw : {};
    const legacyId = String(item.id ?? "");
    const title = typeof item.title === "string" ? item.title : "";
    const stamp = localStamp(item.updated, fallback);
    const blank = title.trim() === "";
    return {
      id: `item:${legacyId}`,
      type: "item",
      slug: `${blank ? "item" : slugify(title)}-${legacyId}`,
      // An item needs a title; an untitled legacy item must not make the whole vault unreadable.
      title: blank ? "Untitled" : title,
      aliases: [],
      archived: null,
      created: stamp,
      updated: stamp,
      createdBy: "manual",
      updatedBy: "manual",
    };
  });
  return { ...seed, recs: [...seed.recs, ...recs] };
}

export function openVault(content: unknown, _editionKind = "money"): VaultContent {
  let doc: unknown = content;
  if (!(isObj(content) && content.version === 2)) {
    if (!isObj(content) || !Array.isArray(content.items)) throw new Error("Invalid Den vault");
    doc = convertLegacy(content.items);
  }
  checkVault(doc);
  const checked = doc as VaultContent;
  const prefs = sanitizePrefs(checked.prefs);
  const opened = prefs === checked.prefs ? checked : { ...checked, prefs };
  return fixNotesFolders(opened);
}

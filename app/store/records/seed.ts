// Seed content of a new vault, and the notes-folder fix applied to every opened vault.
//
//   const content = seedVault();  // nine records; the inbox folder is titled "Vault"
import type { VaultContent, VaultRecord } from "../types";

const SEED_STAMP = "2026-10-19T00:00:00";

type FolderRow = [
  slug: string,
  title: string,
  tree: "notes" | "wiki",
  parent: string | null,
  dir: string,
  role: string | null,
  locked: boolean,
];

const SEED_FOLDERS: FolderRow[] = [
  ["notes-daily", "Daily", "notes", null, "daily", "daily", true],
  ["notes-inbox", "Inbox", "notes", null, "inbox", "inbox", true],
  ["notes-meetings", "Meetings", "notes", null, "meetings", "meetings", false],
  ["notes-ideas", "Ideas", "notes", null, "ideas", null, false],
  ["notes-business", "Business", "notes", null, "business", null, false],
  ["notes-places", "Places", "notes", null, "places", "places", true],
  ["notes-projects", "Projects", "notes", null, "projects", "projects", true],
  ["notes-corrections", "Corrections", "notes", null, "Corrections", "corrections", true],
  ["wiki-business", "Business", "wiki", null, "business", null, false],
  ["wiki-places", "Places", "wiki", null, "places", "wiki-places", true],
  ["wiki-people", "People", "wiki", null, "people", "people", true],
  ["wiki-people-organizations", "Organizations", "wiki", "wiki-people", "organizations", "orgs", true],
  ["wiki-projects", "Projects", "wiki", null, "projects", "wiki-projects", true],
  ["wiki-topics", "Topics", "wiki", null, "topics", "topics", false],
];

function stamps() {
  return {
    aliases: [] as string[],
    archived: null,
    created: SEED_STAMP,
    createdBy: "manual",
    updated: SEED_STAMP,
    updatedBy: "manual",
  };
}

function folderRecord([slug, title, tree, parent, dir, role, locked]: FolderRow): VaultRecord {
  const rec: VaultRecord = {
    id: `folder:${slug}`,
    type: "folder",
    slug,
    title,
    ...stamps(),
    tree,
    parent: parent === null ? null : `folder:${parent}`,
    dir,
    locked,
    ...(role !== null ? { role } : {}),
  };
  return rec;
}

function personMe(): VaultRecord {
  return {
    id: "person:me",
    type: "person",
    slug: "me",
    title: "Me",
    ...stamps(),
    handle: "me",
    folder: "folder:wiki-people",
    tags: [],
    isYou: true,
  };
}

function settingsMain(): VaultRecord {
  // The settings record's `reminders` is an options object, not a reminder list.
  const rec: Record<string, unknown> = {
    id: "settings:main",
    type: "settings",
    slug: "main",
    title: null,
    ...stamps(),
    business: {
      name: "",
      owner: "",
      address: "",
      email: "",
      phone: "",
      iban: "",
      bic: "",
      taxNo: "",
      regNo: "",
    },
    vatNote: "",
    paymentTerms: 7,
    ddv: { threshold: 6_000_000, countRent: true },
    touristTaxPayment: { recipient: "", iban: "", reference: "", purpose: "OTHR" },
    templates: [],
    categories: ["Design & consulting", "Cleaning", "Rent", "Short-term stay", "Other"],
    reminders: { lockScreenSafe: true },
  };
  return rec as VaultRecord;
}

function document(recs: VaultRecord[]): VaultContent {
  return {
    version: 2,
    recs,
    bodies: [],
    activity: [],
    meta: { schemaVersion: 4, seedVersion: 0, rev: 0, origin: "baseline", writes: 0 },
    prefs: {},
  };
}

/** All fourteen seed folders plus the user and the settings (the base of a legacy conversion). */
export function fullSeed(): VaultContent {
  return fixNotesFolders(document([...SEED_FOLDERS.map(folderRecord), personMe(), settingsMain()]));
}

/** A brand-new vault: the inbox (titled "Vault"), the six wiki folders, the user and the settings. */
export function seedVault(): VaultContent {
  const folders = SEED_FOLDERS.filter(([slug, , tree]) => tree === "wiki" || slug === "notes-inbox").map(
    folderRecord,
  );
  return fixNotesFolders(document([...folders, personMe(), settingsMain()]));
}

/**
 * The inbox becomes the root "Vault" of the notes tree: other root notes folders move
 * under it and the daily folder becomes a plain, unlocked one. Returns the same
 * document when there is nothing to do.
 */
export function fixNotesFolders<T extends { readonly recs: readonly VaultRecord[] }>(content: T): T {
  const isNotesFolder = (r: VaultRecord) => r.type === "folder" && r.tree === "notes";
  const inbox = content.recs.find((r) => isNotesFolder(r) && r.role === "inbox");
  if (!inbox) return content;
  const needed =
    inbox.title !== "Vault" ||
    content.recs.some(
      (r) =>
        r !== inbox &&
        isNotesFolder(r) &&
        (r.parent === null || r.parent === undefined || r.role === "daily"),
    );
  if (!needed) return content;
  const recs = content.recs.map((r) => {
    if (!isNotesFolder(r)) return r;
    if (r === inbox) return { ...r, title: "Vault" };
    let next = r;
    if (r.parent === null || r.parent === undefined) next = { ...next, parent: inbox.id };
    if (r.role === "daily") {
      const { role: _daily, ...plain } = next;
      next = { ...plain, locked: false };
    }
    return next;
  });
  return { ...content, recs };
}

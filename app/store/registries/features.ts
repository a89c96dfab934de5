// The page's feature registry: the nine features of this build, registered in order
// and sealed when this module loads. Lookups go through `typeBehaviour`.
import { idSuffix } from "../records/ids";
import { FeatureRegistry, type Feature, type TypeBehaviour } from "./feature-registry";
import { recordType } from "../records/record-types";
import type { VaultRecord } from "../types";
import { itemSlug } from "../records/views";

export const ROLE_TEXTS: Readonly<Record<string, string>> = {
  daily: "Daily notes live here.",
  inbox: "Captures land here.",
  meetings: "Meeting notes land here.",
  places: "Place notes live here.",
  projects: "Project notes live here.",
  people: "Person pages live here.",
  orgs: "Organization pages live here.",
  "wiki-places": "Place pages live here.",
  "wiki-projects": "Project pages live here.",
  topics: "New wiki pages land here.",
  corrections: "Your corrections to the wiki live here.",
};

const EXTERNAL_SOURCES = new Set(["ical", "google"]);

/** Display title without the registry (used for bound records inside the hooks). */
function plainTitle(rec: VaultRecord): string {
  if (rec.type === "item" && typeof rec.body?.title === "string") return rec.body.title;
  if (typeof rec.title === "string") return rec.title;
  if (rec.type === "settings") return "Settings";
  return rec.slug;
}

function itemRoute(rec: VaultRecord): string {
  if (rec.body) return `#/notes/${itemSlug(rec)}`;
  if (rec.task) return `#/todos/${idSuffix(rec.id)}`;
  if (rec.time)
    return `#/calendar/day/${String(rec.time.start).slice(0, 10)}?sheet=event/${idSuffix(rec.id)}`;
  return "#/inbox";
}

const ITEM: TypeBehaviour = {
  type: "item",
  route: itemRoute,
  deletable: (rec) =>
    rec.time && EXTERNAL_SOURCES.has(rec.time.source) ? "This event comes from an external calendar." : null,
};

const FOLDER: TypeBehaviour = {
  type: "folder",
  route: (rec) => `#/${rec.tree}/f/${idSuffix(rec.id)}`,
  deletable: (rec, state) => {
    if (rec.locked && typeof rec.role === "string" && rec.role !== "")
      return ROLE_TEXTS[rec.role] ?? "This folder is locked.";
    if (rec.locked) return "This folder is locked.";
    if (typeof rec.bind === "string" && rec.bind !== "") {
      const bound = state.recs.get(rec.bind);
      if (bound) {
        const label = (recordType(bound.type)?.label ?? bound.type).toLowerCase();
        return `Belongs to ${plainTitle(bound)}. Delete the ${label} instead.`;
      }
    }
    return null;
  },
};

const SETTINGS: TypeBehaviour = {
  type: "settings",
  route: () => "#/settings",
  title: () => "Settings",
  deletable: () => "Settings can't be deleted.",
};

const PERSON: TypeBehaviour = {
  type: "person",
  route: (rec) => `#/people/${rec.slug}`,
  deletable: (rec) =>
    rec.id === "person:me" || rec.isYou === true ? "This is you. It can't be deleted." : null,
};

const ORG: TypeBehaviour = { type: "org", route: (rec) => `#/people/${rec.slug}`, deletable: () => null };
const NOTE: TypeBehaviour = { type: "note", route: (rec) => `#/notes/${rec.slug}`, deletable: () => null };
const TOPIC: TypeBehaviour = { type: "topic", route: (rec) => `#/wiki/${rec.slug}`, deletable: () => null };
const PROJECT: TypeBehaviour = {
  type: "project",
  route: (rec) => `#/projects/${rec.slug}`,
  deletable: () => null,
};
const PLACE: TypeBehaviour = { type: "place", route: (rec) => `#/places/${rec.slug}`, deletable: () => null };

const BUILTIN: Feature[] = [
  { id: "kernel", depends: [], vault: true, types: [ITEM, FOLDER, SETTINGS] },
  { id: "inbox", depends: ["kernel"], vault: true, types: [] },
  { id: "todos", depends: ["kernel"], vault: true, types: [] },
  { id: "calendar", depends: ["kernel"], vault: true, types: [] },
  { id: "notes", depends: ["kernel"], vault: true, types: [NOTE] },
  { id: "wiki", depends: ["kernel"], vault: true, types: [TOPIC] },
  { id: "people", depends: ["wiki"], vault: true, types: [PERSON, ORG] },
  { id: "projects", depends: ["wiki"], vault: true, types: [PROJECT] },
  { id: "real-estate", depends: ["wiki"], vault: true, types: [PLACE] },
];

export const featureRegistry = new FeatureRegistry();
for (const feature of BUILTIN) featureRegistry.register(feature);
featureRegistry.seal();

export function typeBehaviour(type: string): TypeBehaviour | undefined {
  return featureRegistry.behaviour(type);
}

/** Registration is closed once this module has loaded; a late feature fails. */
export function registerFeature(feature: Feature): void {
  featureRegistry.register(feature);
}

// The static record-type table: kind, labels, icon, home folder role and field descriptors.
//
//   recordType("note")?.label  // "Entry"
//   isPageLike(record)         // note/topic/person/org/place/project, or an item with a body

import type { VaultRecord } from "../types";

export type FieldKind =
  | "text"
  | "longtext"
  | "number"
  | "money"
  | "date"
  | "datetime"
  | "daterange"
  | "time"
  | "bool"
  | "select"
  | "tags"
  | "email"
  | "phone"
  | "url"
  | "relation"
  | "computed";

export interface FieldDescriptor {
  key: string;
  label: string;
  kind: FieldKind;
  options?: string[];
  dynamicOptions?: "categories";
  to?: string[];
  many?: boolean;
  readonly?: boolean;
  placeholder?: string;
  unit?: string;
}

export interface RecordTypeRow {
  type: string;
  kind: "record" | "page" | "system";
  label: string;
  plural: string;
  icon: string;
  tree?: "notes" | "wiki";
  homeRole?: string;
  shown: string[];
  fields: FieldDescriptor[];
}

const PERSON_FIELDS: FieldDescriptor[] = [
  { key: "handle", label: "Handle", kind: "text" },
  { key: "tags", label: "Tags", kind: "tags" },
  { key: "email", label: "Email", kind: "email" },
  { key: "phone", label: "Phone", kind: "phone" },
  { key: "url", label: "Website", kind: "url" },
];

const ROWS: RecordTypeRow[] = [
  {
    type: "note",
    kind: "page",
    label: "Entry",
    plural: "Ledger",
    icon: "note",
    tree: "notes",
    homeRole: "inbox",
    shown: ["date"],
    fields: [
      { key: "event", label: "Event", kind: "relation", to: ["event"] },
      { key: "date", label: "Date", kind: "date", readonly: true },
    ],
  },
  { type: "item", kind: "record", label: "Item", plural: "Items", icon: "item", shown: [], fields: [] },
  {
    type: "folder",
    kind: "system",
    label: "Folder",
    plural: "Folders",
    icon: "folder",
    shown: [],
    fields: [],
  },
  {
    type: "person",
    kind: "page",
    label: "Person",
    plural: "People",
    icon: "person",
    tree: "wiki",
    homeRole: "people",
    shown: ["handle"],
    fields: PERSON_FIELDS,
  },
  {
    type: "settings",
    kind: "system",
    label: "Settings",
    plural: "Settings",
    icon: "settings",
    shown: [],
    fields: [],
  },
  {
    type: "topic",
    kind: "page",
    label: "Topic",
    plural: "Topics",
    icon: "topic",
    tree: "wiki",
    homeRole: "topics",
    shown: [],
    fields: [],
  },
  {
    type: "org",
    kind: "page",
    label: "Organization",
    plural: "Organizations",
    icon: "org",
    tree: "wiki",
    homeRole: "orgs",
    shown: ["handle"],
    fields: PERSON_FIELDS,
  },
  {
    type: "place",
    kind: "page",
    label: "Place",
    plural: "Places",
    icon: "place",
    tree: "wiki",
    homeRole: "wiki-places",
    shown: [],
    fields: [],
  },
  {
    type: "project",
    kind: "page",
    label: "Project",
    plural: "Projects",
    icon: "project",
    tree: "wiki",
    homeRole: "wiki-projects",
    shown: [],
    fields: [],
  },
  ...(
    [
      ["invoice", "Invoice", "Invoices"],
      ["bill", "Bill", "Bills"],
      ["stay", "Stay", "Stays"],
      ["todo", "Todo", "Todos"],
      ["event", "Event", "Events"],
      ["proposal", "Proposal", "Proposals"],
      ["security", "Security", "Securities"],
      ["txn", "Transaction", "Transactions"],
      ["series", "Series", "Series"],
      ["timeentry", "Time entry", "Time entries"],
      ["transcript", "Transcript", "Transcripts"],
      ["mark", "Mark", "Marks"],
    ] as const
  ).map(([type, label, plural]): RecordTypeRow => ({
    type,
    kind: "record",
    label,
    plural,
    icon: type,
    shown: [],
    fields: [],
  })),
];

const BY_TYPE = new Map(ROWS.map((row) => [row.type, row]));

export const PAGE_TYPES: ReadonlySet<string> = new Set([
  "note",
  "topic",
  "person",
  "org",
  "place",
  "project",
]);

export function recordType(type: string): RecordTypeRow | undefined {
  return BY_TYPE.get(type);
}

/** A page type, or an item with a body facet. */
export function isPageLike(rec: VaultRecord | undefined): boolean {
  if (!rec) return false;
  return (
    PAGE_TYPES.has(rec.type) || (rec.type === "item" && typeof rec.body === "object" && rec.body !== null)
  );
}

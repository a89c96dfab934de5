// The checks of the notebook document. Each throws on the first problem, with the
// message the user sees; run by the vault check and after every notebook change.
import { base64ByteLength } from "./base64";
import { isOrderId } from "./folder-order";
import { NOTEBOOK_LIMITS } from "./notebook";
import { isPlainObject } from "../store/records/plain-object";

type Obj = { [key: string]: unknown };

const RESOURCE_ID = /^[A-Za-z0-9:_-]{1,100}$/;
const MIME = /^[\w.+-]+\/[\w.+-]+$/;
const COLOR = /^#[0-9a-fA-F]{6}$/;
// eslint-disable-next-line no-control-regex -- control characters are exactly what this finds
const CONTROL = /[\u0000-\u001f]/;

/** 1 to 100 letters, digits, ":", "_" and "-". */
export function isResourceId(value: unknown): value is string {
  return typeof value === "string" && RESOURCE_ID.test(value);
}

function stringUpTo(value: unknown, max: number): value is string {
  return typeof value === "string" && value.length <= max;
}

function nameUpTo(value: unknown, max: number): value is string {
  return stringUpTo(value, max) && value.trim() !== "";
}

function inRange(value: unknown, min: number, max: number): value is number {
  return typeof value === "number" && Number.isFinite(value) && value >= min && value <= max;
}

/** UTF-8 length of a string without encoding it (lone surrogates count as U+FFFD, 3 bytes). */
export function utf8Length(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        bytes += 4;
        i++;
      } else bytes += 3;
    } else bytes += 3;
  }
  return bytes;
}

const MAX_STROKES = 2000;
const MAX_POINTS = 100_000;
const MAX_DATA_CHARS = 11_184_812;

function checkInk(ink: unknown, mime: unknown): void {
  if (!Array.isArray(ink) || mime !== "image/png" || ink.length > MAX_STROKES)
    throw new Error("Invalid drawing");
  let points = 0;
  for (const stroke of ink) {
    if (
      !isPlainObject(stroke) ||
      typeof stroke["color"] !== "string" ||
      !COLOR.test(stroke["color"]) ||
      !inRange(stroke["width"], 1, 30) ||
      !Array.isArray(stroke["points"])
    ) {
      throw new Error("Invalid stroke");
    }
    for (const point of stroke["points"] as unknown[]) {
      if (
        !isPlainObject(point) ||
        !inRange(point["x"], 0, 1200) ||
        !inRange(point["y"], 0, 800) ||
        !inRange(point["p"], 0, 1)
      ) {
        throw new Error("Invalid drawing point");
      }
    }
    points += (stroke["points"] as unknown[]).length;
    if (points > MAX_POINTS) throw new Error("Drawing is too detailed");
  }
}

// Entries are never changed in place, and every save checks the whole notebook again: the
// decoded length of an entry's data, the one costly rule (a pass over up to 11 MiB of text),
// is kept per entry object with the data it was worked out from.
const dataLengths = new WeakMap<object, { data: string; bytes: number }>();

function dataByteLength(entry: object, data: string): number {
  const known = dataLengths.get(entry);
  if (known !== undefined && known.data === data) return known.bytes;
  const bytes = base64ByteLength(data);
  dataLengths.set(entry, { data, bytes });
  return bytes;
}

/** Throws when an attachment entry breaks a field rule or its drawing is malformed. */
export function checkAttachment(entry: unknown): void {
  const bad = () => new Error("Invalid attachment (maximum 8 MiB per file)");
  if (!isPlainObject(entry)) throw bad();
  const { id, note, name, mime, added, size, data } = entry;
  if (!isResourceId(id) || !isResourceId(note)) throw bad();
  if (!nameUpTo(name, 240) || CONTROL.test(name) || name.includes("/") || name.includes("\\")) throw bad();
  if (!stringUpTo(mime, 120) || !MIME.test(mime)) throw bad();
  if (!stringUpTo(added, 40)) throw bad();
  if (typeof size !== "number" || !Number.isInteger(size) || size < 1 || size > NOTEBOOK_LIMITS.fileBytes)
    throw bad();
  if (!stringUpTo(data, MAX_DATA_CHARS) || dataByteLength(entry, data) !== size) throw bad();
  if (entry["ink"] !== undefined) checkInk(entry["ink"], mime);
}

const BASE_FIELDS = ["id", "parent", "label", "kind"];
const KIND_FIELDS: Readonly<Record<string, readonly string[]>> = {
  group: [],
  note: ["target"],
  folder: ["target"],
  heading: ["target", "heading"],
  search: ["query", "pinned", "bookmarked"],
};
const MAX_GROUP_DEPTH = 12;

/** Throws on the first problem of a bookmark list. */
export function checkBookmarks(list: unknown): void {
  if (!Array.isArray(list) || list.length > NOTEBOOK_LIMITS.bookmarks)
    throw new Error("Keep up to 500 bookmarks");
  const byId = new Map<string, Obj>();
  for (const entry of list) {
    if (!isPlainObject(entry)) throw new Error("Invalid bookmark");
    const { id, parent, label, kind } = entry;
    if (
      !isResourceId(id) ||
      byId.has(id) ||
      !(parent === null || isResourceId(parent)) ||
      !stringUpTo(label, 100) ||
      CONTROL.test(label) ||
      typeof kind !== "string" ||
      !Object.hasOwn(KIND_FIELDS, kind)
    ) {
      throw new Error("Invalid bookmark");
    }
    const allowed = KIND_FIELDS[kind]!;
    for (const key of Object.keys(entry)) {
      if (!BASE_FIELDS.includes(key) && !allowed.includes(key)) throw new Error("Invalid bookmark field");
    }
    if (kind === "group" && label.trim() === "") throw new Error("Name the bookmark group");
    if ((kind === "note" || kind === "folder" || kind === "heading") && !isOrderId(entry["target"])) {
      throw new Error("Invalid bookmark target");
    }
    if (kind === "heading") {
      const heading = entry["heading"];
      if (typeof heading !== "string" || heading.length < 1 || heading.length > 500) {
        throw new Error("Invalid heading bookmark");
      }
    }
    if (kind === "search") {
      const { query, pinned, bookmarked } = entry;
      if (
        !stringUpTo(query, 1000) ||
        typeof pinned !== "boolean" ||
        (bookmarked !== undefined && typeof bookmarked !== "boolean")
      ) {
        throw new Error("Enter a search before bookmarking it");
      }
      const selectsBookmarked = bookmarked === undefined ? pinned : bookmarked;
      if (query.trim() === "" && !selectsBookmarked) throw new Error("Enter a search before bookmarking it");
    }
    byId.set(id, entry);
  }
  for (const entry of list as Obj[]) {
    const seen = new Set<unknown>([entry["id"]]);
    let parent = entry["parent"];
    let steps = 0;
    while (parent !== null) {
      const group = byId.get(parent as string);
      steps++;
      if (!group || group["kind"] !== "group" || seen.has(parent) || steps > MAX_GROUP_DEPTH) {
        throw new Error("Bookmark groups cannot contain themselves or exceed 12 levels");
      }
      seen.add(parent);
      parent = group["parent"];
    }
  }
}

function checkRevision(entry: unknown): number {
  if (
    !isPlainObject(entry) ||
    !isResourceId(entry["id"]) ||
    !isResourceId(entry["note"]) ||
    !stringUpTo(entry["title"], 1000) ||
    !stringUpTo(entry["body"], 500_000) ||
    !stringUpTo(entry["at"], 40)
  ) {
    throw new Error("Invalid revision");
  }
  return utf8Length(entry["body"] as string);
}

function checkTemplate(entry: unknown): void {
  if (
    !isPlainObject(entry) ||
    !isResourceId(entry["id"]) ||
    !nameUpTo(entry["name"], 100) ||
    !stringUpTo(entry["body"], 500_000)
  ) {
    throw new Error("Invalid template");
  }
}

const SORTS = new Set(["updated", "created", "title"]);

function checkView(entry: unknown): void {
  if (
    !isPlainObject(entry) ||
    !isResourceId(entry["id"]) ||
    !nameUpTo(entry["name"], 100) ||
    !stringUpTo(entry["query"], 1000) ||
    !stringUpTo(entry["folder"], 150) ||
    typeof entry["pinned"] !== "boolean" ||
    (entry["bookmarked"] !== undefined && typeof entry["bookmarked"] !== "boolean") ||
    !SORTS.has(entry["sort"] as string)
  ) {
    throw new Error("Invalid saved view");
  }
}

/** Throws on the first problem of a notebook document, in the order the checks are listed. */
export function checkNotebook(notebook: unknown): void {
  const lists = isPlainObject(notebook) ? notebook : null;
  const within = (key: string, max: number) => {
    const list = lists?.[key];
    return Array.isArray(list) && list.length <= max;
  };
  if (
    !lists ||
    !within("attachments", NOTEBOOK_LIMITS.attachments) ||
    !within("history", NOTEBOOK_LIMITS.history) ||
    !within("templates", NOTEBOOK_LIMITS.templates) ||
    !within("views", NOTEBOOK_LIMITS.views)
  ) {
    throw new Error("Invalid notebook resources");
  }
  if (lists["bookmarks"] !== undefined) checkBookmarks(lists["bookmarks"]);

  const attachmentIds = new Set<string>();
  let bytes = 0;
  for (const entry of lists["attachments"] as unknown[]) {
    checkAttachment(entry);
    const { id, size } = entry as { id: string; size: number };
    if (attachmentIds.has(id)) throw new Error("Duplicate attachment");
    attachmentIds.add(id);
    bytes += size;
  }
  if (bytes > NOTEBOOK_LIMITS.attachmentBytes) {
    throw new Error("Attachments exceed the 32 MiB vault allowance. Remove an attachment first.");
  }

  let historyBytes = 0;
  for (const entry of lists["history"] as unknown[]) historyBytes += checkRevision(entry);
  if (historyBytes > NOTEBOOK_LIMITS.historyBytes) throw new Error("History exceeds its allowance");

  for (const entry of lists["templates"] as unknown[]) checkTemplate(entry);
  for (const entry of lists["views"] as unknown[]) checkView(entry);
}

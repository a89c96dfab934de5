// The schema of records, per type. Open schema: keys not named are kept unchanged.
// `recordIssues` lists problems as "path: problem" texts; the vault check shows the first three.
//
//   recordIssues({ id: "item:x", type: "item", title: "" , ... })  // ["title: must be 1 to 2000 characters", ...]
import { isValidDay } from "../../dates/days";
import { isRecordId, typeOfId } from "./ids";
import type { VaultRecord } from "../types";
import { isPlainObject } from "./plain-object";

type Obj = Record<string, unknown>;

const TIMESTAMP_RE = /^\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2}(?::\d{2})?)?$/;
const HANDLE_RE = /^[a-z0-9][a-z0-9-]*$/;
const RANK_RE = /^[0-9A-Za-z]{1,64}$/;
const FOLDER_ROLES = new Set([
  "inbox",
  "daily",
  "meetings",
  "places",
  "projects",
  "corrections",
  "people",
  "orgs",
  "wiki-places",
  "wiki-projects",
  "topics",
]);

/** Types the schema knows; the planning modules' types get only the common checks. */
export const RECORD_TYPES = new Set([
  "item",
  "folder",
  "person",
  "settings",
  "note",
  "topic",
  "org",
  "place",
  "project",
  "invoice",
  "bill",
  "stay",
  "todo",
  "event",
  "proposal",
  "security",
  "txn",
  "series",
  "timeentry",
  "transcript",
  "mark",
]);

class Issues {
  readonly list: string[] = [];
  add(path: string, problem: string): void {
    this.list.push(`${path}: ${problem}`);
  }
}

const isTimestamp = (v: unknown): boolean => typeof v === "string" && TIMESTAMP_RE.test(v);
const isDay = (v: unknown): boolean => typeof v === "string" && isValidDay(v);
const isStringArray = (v: unknown): v is string[] =>
  Array.isArray(v) && v.every((s) => typeof s === "string");

function str(issues: Issues, rec: Obj, key: string, min: number, max: number, path = key): void {
  const v = rec[key];
  if (typeof v !== "string") issues.add(path, "expected a string");
  else if (v.length < min || v.length > max) issues.add(path, `must be ${min} to ${max} characters`);
}

function optional(rec: Obj, key: string): boolean {
  return rec[key] === undefined;
}

function checkCommon(issues: Issues, rec: Obj): void {
  if (!isRecordId(rec.id)) issues.add("id", "invalid id");
  str(issues, rec, "slug", 1, 200);
  const title = rec.title;
  if (rec.type !== "item" && title !== null && (typeof title !== "string" || title.length > 300)) {
    issues.add(
      "title",
      typeof title === "string" ? "must be at most 300 characters" : "expected a string or null",
    );
  }
  if (!isStringArray(rec.aliases)) issues.add("aliases", "expected a list of strings");
  if (rec.archived !== null && !isTimestamp(rec.archived))
    issues.add("archived", "expected a timestamp or null");
  if (!isTimestamp(rec.created)) issues.add("created", "expected a timestamp");
  if (!isTimestamp(rec.updated)) issues.add("updated", "expected a timestamp");
  if (typeof rec.createdBy !== "string") issues.add("createdBy", "expected a string");
  if (typeof rec.updatedBy !== "string") issues.add("updatedBy", "expected a string");
  if (!optional(rec, "ids") && !(Array.isArray(rec.ids) && rec.ids.every(isRecordId)))
    issues.add("ids", "expected a list of ids");
  if (!optional(rec, "reminders")) {
    if (!Array.isArray(rec.reminders)) issues.add("reminders", "expected a list");
    else
      rec.reminders.forEach((r, i) => {
        if (!isPlainObject(r) || typeof r.key !== "string" || r.key === "")
          issues.add(`reminders.${i}.key`, "must not be empty");
      });
  }
  if (!optional(rec, "demo") && rec.demo !== true) issues.add("demo", "must be true when present");
  if (!optional(rec, "seeded") && rec.seeded !== true) issues.add("seeded", "must be true when present");
  if (typeof rec.id === "string" && RECORD_TYPES.has(String(rec.type)) && typeOfId(rec.id) !== rec.type) {
    issues.add("type", `does not match the id prefix`);
  }
}

function checkBodyFacet(issues: Issues, body: unknown): void {
  if (!isPlainObject(body)) return issues.add("body", "expected an object");
  if (!isRecordId(body.folder)) issues.add("body.folder", "expected a folder id");
  if (!optional(body, "date") && !isDay(body.date)) issues.add("body.date", "expected a day");
  if (!optional(body, "title") && typeof body.title !== "string")
    issues.add("body.title", "expected a string");
  if (
    !optional(body, "slug") &&
    (typeof body.slug !== "string" || body.slug.length < 1 || body.slug.length > 200)
  ) {
    issues.add("body.slug", "must be 1 to 200 characters");
  }
  if (!optional(body, "properties") && (!Array.isArray(body.properties) || body.properties.length > 100)) {
    issues.add("body.properties", "expected a list of at most 100 properties");
  }
  if (!optional(body, "outside") && typeof body.outside !== "boolean")
    issues.add("body.outside", "expected a boolean");
}

function checkTaskFacet(issues: Issues, task: unknown): void {
  if (!isPlainObject(task)) return issues.add("task", "expected an object");
  if (!["todo", "doing", "waiting", "done"].includes(task.status as string))
    issues.add("task.status", "invalid status");
  if (task.done !== null && !isTimestamp(task.done)) issues.add("task.done", "expected a timestamp or null");
  else if ((task.status === "done") !== (task.done !== null))
    issues.add("task", "status done must match done");
  if (!optional(task, "day") && !isDay(task.day)) issues.add("task.day", "expected a day");
  if (!optional(task, "deadline") && !isDay(task.deadline)) issues.add("task.deadline", "expected a day");
  if (!optional(task, "duration") && !(Number.isInteger(task.duration) && (task.duration as number) > 0)) {
    issues.add("task.duration", "expected a positive integer");
  }
  if (!optional(task, "rank") && !(typeof task.rank === "string" && RANK_RE.test(task.rank)))
    issues.add("task.rank", "invalid rank");
}

function checkTimeFacet(issues: Issues, time: unknown): void {
  if (!isPlainObject(time)) return issues.add("time", "expected an object");
  if (!isTimestamp(time.start)) issues.add("time.start", "expected a timestamp");
  if (!isTimestamp(time.end)) issues.add("time.end", "expected a timestamp");
  if (typeof time.allDay !== "boolean") issues.add("time.allDay", "expected a boolean");
  if (!["seed", "ical", "google", "den"].includes(time.source as string))
    issues.add("time.source", "invalid source");
}

function checkLinksFacet(issues: Issues, links: unknown): void {
  if (!isPlainObject(links)) return issues.add("links", "expected an object");
  for (const key of ["people", "about"]) {
    if (
      !optional(links, key) &&
      !(Array.isArray(links[key]) && (links[key] as unknown[]).every(isRecordId))
    ) {
      issues.add(`links.${key}`, "expected a list of ids");
    }
  }
  for (const key of ["project", "place"]) {
    if (!optional(links, key) && !isRecordId(links[key])) issues.add(`links.${key}`, "expected an id");
  }
  if (!optional(links, "aboutAt") && !(Number.isInteger(links.aboutAt) && (links.aboutAt as number) >= 0)) {
    issues.add("links.aboutAt", "expected an integer of at least 0");
  }
}

function checkItem(issues: Issues, rec: Obj): void {
  if (typeof rec.title !== "string" || rec.title.length < 1 || rec.title.length > 2000) {
    issues.add("title", "must be 1 to 2000 characters");
  }
  if (!optional(rec, "body")) checkBodyFacet(issues, rec.body);
  if (!optional(rec, "task")) checkTaskFacet(issues, rec.task);
  if (!optional(rec, "time")) checkTimeFacet(issues, rec.time);
  if (!optional(rec, "links")) checkLinksFacet(issues, rec.links);
}

function checkFolder(issues: Issues, rec: Obj): void {
  if (rec.tree !== "notes" && rec.tree !== "wiki") issues.add("tree", "expected notes or wiki");
  if (rec.parent !== null && !isRecordId(rec.parent)) issues.add("parent", "expected a folder id or null");
  if (typeof rec.dir !== "string" || rec.dir === "") issues.add("dir", "must not be empty");
  if (typeof rec.locked !== "boolean") issues.add("locked", "expected a boolean");
  if (!optional(rec, "bind") && !isRecordId(rec.bind)) issues.add("bind", "expected an id");
  if (!optional(rec, "role") && !FOLDER_ROLES.has(rec.role as string)) issues.add("role", "unknown role");
}

function checkPerson(issues: Issues, rec: Obj): void {
  if (!optional(rec, "handle") && !(typeof rec.handle === "string" && HANDLE_RE.test(rec.handle))) {
    issues.add("handle", "lower-case letters, digits and dashes");
  }
  if (!optional(rec, "tags") && !isStringArray(rec.tags)) issues.add("tags", "expected a list of strings");
  if (!optional(rec, "isYou") && typeof rec.isYou !== "boolean") issues.add("isYou", "expected a boolean");
  if (!optional(rec, "folder") && !isRecordId(rec.folder)) issues.add("folder", "expected a folder id");
}

function checkSettings(issues: Issues, rec: Obj): void {
  const business = rec.business;
  if (!isPlainObject(business)) issues.add("business", "expected an object");
  else
    for (const key of ["name", "owner", "address", "email", "phone", "iban", "bic", "taxNo", "regNo"]) {
      if (typeof business[key] !== "string") issues.add(`business.${key}`, "expected a string");
    }
  if (typeof rec.vatNote !== "string") issues.add("vatNote", "expected a string");
  if (!Number.isInteger(rec.paymentTerms)) issues.add("paymentTerms", "expected an integer");
  const ddv = rec.ddv;
  if (!isPlainObject(ddv)) issues.add("ddv", "expected an object");
  else {
    if (!Number.isSafeInteger(ddv.threshold)) issues.add("ddv.threshold", "expected an integer");
    if (typeof ddv.countRent !== "boolean") issues.add("ddv.countRent", "expected a boolean");
  }
  if (!isStringArray(rec.categories)) issues.add("categories", "expected a list of strings");
  if (!optional(rec, "reminders")) {
    // The settings record's `reminders` is an options object, not a reminder list.
    if (!isPlainObject(rec.reminders)) issues.add("reminders", "expected an object");
    else if (
      !optional(rec.reminders, "lockScreenSafe") &&
      typeof rec.reminders.lockScreenSafe !== "boolean"
    ) {
      issues.add("reminders.lockScreenSafe", "expected a boolean");
    }
  }
}

/** Every problem of the record, "path: problem". */
export function recordIssues(record: VaultRecord): string[] {
  const rec = record as Obj;
  const issues = new Issues();
  const type = String(rec.type);
  if (!RECORD_TYPES.has(type)) return [`unknown type ${type}`];
  if (type === "settings") {
    // `reminders` of the settings record is an options object; check the rest as usual.
    const { reminders: _r, ...rest } = rec;
    checkCommon(issues, rest);
  } else checkCommon(issues, rec);
  if (type === "item") checkItem(issues, rec);
  else if (type === "folder") checkFolder(issues, rec);
  else if (type === "person") checkPerson(issues, rec);
  else if (type === "settings") checkSettings(issues, rec);
  return issues.list;
}

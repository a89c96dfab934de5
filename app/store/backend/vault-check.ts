// The check a vault content document must pass before it is accepted or written.
// Throws an Error whose message is the user-facing text; returns the built state.
//
//   const state = checkVault(content);                  // full check, then the state
//   const next = checkVault(content, { previous });     // reuse etags of bodies the previous state holds
//   validateVault(content);                             // the same check, no state (saving, opening)
//   validateCommit(before, after);                      // the same verdict, checking only what changed
//
// Money and notebook checks plug in through registerVaultCheck (vault-check-hooks.ts).
import { makeState, makeStateFrom } from "../records/state";
import { recordIssues } from "../records/record-schema";
import { vaultCheckGeneration, vaultChecks } from "./vault-check-hooks";
import type { NoteProperty, VaultContent, VaultRecord, VaultState } from "../types";
import { isPlainObject } from "../records/plain-object";
import { contentChange } from "../records/content-change";
import { derivationOf, indexOf } from "../records/list-index";

export { registerVaultCheck } from "./vault-check-hooks";

export const MAX_RECORDS = 20_000;
export const MAX_BODY = 500_000;
export const DETAILS_PROP = "vanta-product-details";
export const FINANCE_PROP = "vanta-money-finance";
export const SCHEDULE_PROP = "vanta-money-schedule";

// Record objects that passed the per-record stage, valid while the set of checks is unchanged.
// The hooks depend only on the record, so a shared (never mutated) object needs no second look.
let passed = new WeakSet<object>();
let passedGeneration = -1;

function findProp(props: unknown, id: string): NoteProperty | undefined {
  if (!Array.isArray(props)) return undefined;
  for (const p of props) if (isPlainObject(p) && p.id === id) return p as NoteProperty;
  return undefined;
}

/** Every per-record check after the basic shape: review mark, folder order, properties, money, schema. */
export function checkRecord(rec: VaultRecord): void {
  for (const check of vaultChecks("reviewMark")) check(rec);
  for (const check of vaultChecks("folderOrder")) check(rec);
  const body = rec.body;
  const props = isPlainObject(body) ? body.properties : undefined;
  if (isPlainObject(body) && props !== undefined) {
    for (const check of vaultChecks("noteProperties")) check(props, rec);
    const details = findProp(props, DETAILS_PROP);
    if (details) for (const check of vaultChecks("recordDetails")) check(details, rec);
    const finance = findProp(props, FINANCE_PROP);
    const schedule = findProp(props, SCHEDULE_PROP);
    if (finance) {
      for (const check of vaultChecks("financeRecord")) check(finance, rec);
      if (details || schedule) throw new Error("Finance settings cannot also be transactions");
    }
    if (schedule) for (const check of vaultChecks("schedule")) check(schedule, rec);
  }
  const issues = recordIssues(rec);
  if (issues.length > 0) throw new Error(`Invalid record: ${issues.slice(0, 3).join("; ")}`);
}

export interface CheckOptions {
  /** A state built from an earlier version of this content: unchanged bodies keep their etags. */
  previous?: VaultState;
}

export function checkVault(content: unknown, options: CheckOptions = {}): VaultState {
  validateVault(content);
  const checked = content as VaultContent;
  const rev = typeof checked.meta.rev === "number" ? checked.meta.rev : 0;
  const previous = options.previous;
  return previous
    ? makeStateFrom(checked.recs, checked.bodies, rev, previous)
    : makeState(checked.recs, checked.bodies, rev);
}

/**
 * The whole check without building a state: for callers that only need the verdict
 * (a commit, whose new state comes from the operation; opening, which builds its state
 * once, later). Building the maps of 20,000 records costs as much as the check itself.
 */
/** Contents that passed the whole check, with the generation of the checks they passed. */
const valid = new WeakMap<object, number>();

/** A copy that shares a valid content's records, bodies' texts and notebook is as valid as it. */
export function carryValidation(from: object, to: object): void {
  const generation = valid.get(from);
  if (generation !== undefined) valid.set(to, generation);
}

function checkShape(content: unknown): asserts content is Record<string, unknown> {
  if (
    !isPlainObject(content) ||
    content.version !== 2 ||
    !Array.isArray(content.recs) ||
    content.recs.length > MAX_RECORDS ||
    !Array.isArray(content.bodies) ||
    !Array.isArray(content.activity) ||
    !isPlainObject(content.meta) ||
    content.meta.schemaVersion !== 4 ||
    !isPlainObject(content.prefs)
  ) {
    throw new Error("Invalid Den vault");
  }
}

function recordShape(rec: unknown): asserts rec is VaultRecord {
  if (
    !isPlainObject(rec) ||
    typeof rec.id !== "string" ||
    typeof rec.type !== "string" ||
    typeof rec.slug !== "string"
  )
    throw new Error("Invalid record");
}

function checkRecordOnce(rec: VaultRecord): void {
  if (passedGeneration !== vaultCheckGeneration()) {
    passed = new WeakSet();
    passedGeneration = vaultCheckGeneration();
  }
  if (passed.has(rec)) return;
  checkRecord(rec);
  passed.add(rec);
}

function bodyPairOk(pair: unknown, hasRecord: (id: string) => boolean): boolean {
  return (
    Array.isArray(pair) &&
    pair.length === 2 &&
    typeof pair[0] === "string" &&
    hasRecord(pair[0]) &&
    typeof pair[1] === "string" &&
    pair[1].length <= MAX_BODY
  );
}

function hasFinance(rec: unknown): boolean {
  return (
    isPlainObject(rec) && isPlainObject(rec.body) && findProp(rec.body.properties, FINANCE_PROP) !== undefined
  );
}

export function validateVault(content: unknown): asserts content is VaultContent {
  // 1. the document's shape
  checkShape(content);
  const recs = content.recs as unknown[];

  // 2. each record
  const seen = new Set<string>();
  for (const rec of recs) {
    recordShape(rec);
    if (seen.has(rec.id)) throw new Error("Invalid record");
    seen.add(rec.id);
    checkRecordOnce(rec);
  }

  // 3. finance cross-checks
  for (const check of vaultChecks("financeCross")) check(recs as VaultRecord[]);

  // 4. bodies
  const hasRecord = (id: string) => seen.has(id);
  for (const pair of content.bodies as unknown[]) {
    if (!bodyPairOk(pair, hasRecord)) throw new Error("Invalid body");
  }

  // 5. notebook
  if (content.notebook !== undefined) for (const check of vaultChecks("notebook")) check(content.notebook);
  valid.set(content, vaultCheckGeneration());
}

const recordIds = new WeakMap<readonly unknown[], Set<string>>();

function idsOf(recs: readonly unknown[]): Set<string> {
  let ids = recordIds.get(recs);
  if (ids === undefined) {
    ids = new Set();
    for (const rec of recs) if (isPlainObject(rec) && typeof rec.id === "string") ids.add(rec.id);
    recordIds.set(recs, ids);
  }
  return ids;
}

/**
 * The verdict of `validateVault(after)` for a content made from `before`, which passed
 * the whole check under the same set of checks: only what changed is checked (the
 * records put, the bodies put, the finance cross-check when a finance record changed,
 * the notebook when it changed), and the vault-wide rules come from the change itself
 * (a change by id only exists when every id is unique). Anything else takes the whole check.
 */
export function validateCommit(before: VaultContent, after: unknown): asserts after is VaultContent {
  checkShape(after);
  if (valid.get(before) !== vaultCheckGeneration()) return validateVault(after);
  const change = contentChange(before, after);
  if (change === null) {
    valid.set(after, vaultCheckGeneration());
    return;
  }
  const whole = Object.keys(change.set ?? {});
  if (whole.some((key) => key === "recs" || key === "bodies") || (change.unset ?? []).length > 0)
    return validateVault(after);
  const recs = change.lists?.recs;
  const bodies = change.lists?.bodies;
  if ((recs && !("by" in recs && recs.by === "id")) || (bodies && !("by" in bodies && bodies.by === "pair")))
    return validateVault(after);

  // 2. the records put, in their order in the new list
  let finance = false;
  const putIds = new Set<string>();
  for (const rec of recs?.put ?? []) {
    recordShape(rec);
    putIds.add(rec.id);
    checkRecordOnce(rec);
    if (hasFinance(rec)) finance = true;
  }
  const removed = new Set(recs?.del ?? []);
  if (!finance && (removed.size > 0 || putIds.size > 0)) {
    // A list made from the one before by replacing and appending says what it replaced.
    const derived = removed.size === 0 ? derivationOf(after.recs as unknown[], before.recs) : null;
    if (derived !== null) {
      for (const [, old] of derived.replaced) if (hasFinance(old)) finance = true;
    } else {
      for (const rec of before.recs)
        if ((removed.has(rec.id) || putIds.has(rec.id)) && hasFinance(rec)) finance = true;
    }
  }

  // 3. finance cross-checks, over the whole vault, when a finance record changed
  if (finance) for (const check of vaultChecks("financeCross")) check(after.recs as VaultRecord[]);

  // 4. bodies: the ones put, and none left for a removed record
  if ((bodies?.put.length ?? 0) > 0) {
    // The new list's positions, where the commit carried them over; otherwise a set of ids.
    const index = removed.size === 0 ? indexOf(after.recs as VaultRecord[], (r) => r.id) : null;
    const ids = index ?? idsOf(before.recs);
    const hasRecord = (id: string) => putIds.has(id) || (ids.has(id) && !removed.has(id));
    for (const pair of bodies!.put) if (!bodyPairOk(pair, hasRecord)) throw new Error("Invalid body");
  }
  if (removed.size > 0) {
    for (const pair of after.bodies as unknown[]) {
      if (Array.isArray(pair) && typeof pair[0] === "string" && removed.has(pair[0]) && !putIds.has(pair[0]))
        throw new Error("Invalid body");
    }
  }

  // 5. notebook, when it changed
  const notebookChanged =
    whole.includes("notebook") ||
    Object.keys(change.lists ?? {}).some((path) => path.startsWith("notebook."));
  if (notebookChanged && after.notebook !== undefined)
    for (const check of vaultChecks("notebook")) check(after.notebook);
  valid.set(after, vaultCheckGeneration());
}

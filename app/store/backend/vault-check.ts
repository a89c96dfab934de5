// The check a vault content document must pass before it is accepted or written.
// Throws an Error whose message is the user-facing text; returns the built state.
//
//   const state = checkVault(content);                  // full check, then the state
//   const next = checkVault(content, { previous });     // reuse etags of bodies the previous state holds
//   validateVault(content);                             // the same check, no state (saving, opening)
//
// Money and notebook checks plug in through registerVaultCheck (vault-check-hooks.ts).
import { makeState, makeStateFrom } from "../records/state";
import { recordIssues } from "../records/record-schema";
import { vaultCheckGeneration, vaultChecks } from "./vault-check-hooks";
import type { NoteProperty, VaultContent, VaultRecord, VaultState } from "../types";
import { isPlainObject } from "../records/plain-object";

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
export function validateVault(content: unknown): asserts content is VaultContent {
  // 1. the document's shape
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
  const recs = content.recs as unknown[];

  // 2. each record
  if (passedGeneration !== vaultCheckGeneration()) {
    passed = new WeakSet();
    passedGeneration = vaultCheckGeneration();
  }
  const seen = new Set<string>();
  for (const rec of recs) {
    if (
      !isPlainObject(rec) ||
      typeof rec.id !== "string" ||
      seen.has(rec.id) ||
      typeof rec.type !== "string" ||
      typeof rec.slug !== "string"
    ) {
      throw new Error("Invalid record");
    }
    seen.add(rec.id);
    if (passed.has(rec)) continue;
    checkRecord(rec as VaultRecord);
    passed.add(rec);
  }

  // 3. finance cross-checks
  for (const check of vaultChecks("financeCross")) check(recs as VaultRecord[]);

  // 4. bodies
  for (const pair of content.bodies as unknown[]) {
    if (
      !Array.isArray(pair) ||
      pair.length !== 2 ||
      typeof pair[0] !== "string" ||
      !seen.has(pair[0]) ||
      typeof pair[1] !== "string" ||
      pair[1].length > MAX_BODY
    ) {
      throw new Error("Invalid body");
    }
  }

  // 5. notebook
  if (content.notebook !== undefined) for (const check of vaultChecks("notebook")) check(content.notebook);
}

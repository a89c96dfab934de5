// The activity log: stamping an operation's entries, merging them into the stored
// log at commit, and the per-record queries of the Activity section.
//
//   const stamped = stampActivity(ctxLogged, call.opId, call.at, actorText);
//   content.activity = mergeActivity(content.activity, entry.activity);
//   activityOf(content.activity, "note:…");            // 10 newest, newest first
import { parseTimestamp } from "../../dates/days";
import type { ActivityEntry, LoggedActivity } from "../types";

export const ACTIVITY_LIMIT = 5000;
export const ACTIVITY_QUERY_LIMIT = 10;
/** Repeated `edited` entries closer than this merge into one. */
export const EDIT_MERGE_MS = 300_000;

/** Milliseconds of a zone-less wall-clock timestamp taken as universal time; NaN for other text. */
export const wallClockMs = parseTimestamp;

/** Every logged entry of one transaction with its id, time and actor text. */
export function stampActivity(
  logged: readonly LoggedActivity[],
  tx: string,
  at: string,
  actor: string,
): ActivityEntry[] {
  return logged.map(({ verb, subject, text }) => ({ verb, subject, text, tx, at, actor }));
}

function mergesInto(last: ActivityEntry | undefined, next: ActivityEntry): boolean {
  if (!last || last.verb !== "edited" || next.verb !== "edited") return false;
  if (last.subject !== next.subject || last.actor !== next.actor || last.text !== next.text) return false;
  const gap = wallClockMs(next.at) - wallClockMs(last.at);
  // A NaN gap (unreadable time) never merges.
  return gap < EDIT_MERGE_MS;
}

/**
 * The stored log with the new entries added, oldest first: an `edited` entry that repeats
 * the last one (same subject, actor and text, under five minutes later) replaces it; then
 * only the newest 5,000 are kept. Never mutates its inputs.
 */
export function mergeActivity(
  stored: readonly ActivityEntry[],
  fresh: readonly ActivityEntry[],
): ActivityEntry[] {
  const log = stored.slice();
  for (const entry of fresh) {
    if (mergesInto(log[log.length - 1], entry)) log[log.length - 1] = entry;
    else log.push(entry);
  }
  return log.length > ACTIVITY_LIMIT ? log.slice(log.length - ACTIVITY_LIMIT) : log;
}

/** The newest entries about one record, newest first (the log is oldest first). */
export function activityOf(
  log: readonly ActivityEntry[],
  id: string,
  limit = ACTIVITY_QUERY_LIMIT,
): ActivityEntry[] {
  const out: ActivityEntry[] = [];
  for (let i = log.length - 1; i >= 0 && out.length < limit; i--) {
    const entry = log[i]!;
    if (entry.subject === id) out.push(entry);
  }
  return out;
}

/**
 * The Activity section's list: the entries of the id and of each former id (each list as
 * the backend's `activity` gives it), joined, newest first by their `at` text, first 10.
 */
export function recordActivity(
  query: (id: string) => readonly ActivityEntry[],
  ids: readonly string[],
): ActivityEntry[] {
  const seen = new Set<string>();
  const all: ActivityEntry[] = [];
  for (const id of ids) {
    if (seen.has(id)) continue;
    seen.add(id);
    all.push(...query(id));
  }
  // A stable sort keeps each query's own newest-first order among equal times.
  return all.sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0)).slice(0, ACTIVITY_QUERY_LIMIT);
}

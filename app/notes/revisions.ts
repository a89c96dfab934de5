// Memo revisions: when a commit rewrites a note's body, the text it replaced may be
// kept in the notebook's history, within 20 per note and the notebook's allowance.
import { parseTimestamp as wallClockMs } from "../dates/days";
import { isResourceId, utf8Length } from "./notebook-check";
import { NOTEBOOK_LIMITS, type Revision } from "./notebook";

/** Edits closer than this to the note's last revision keep no new revision (unless they restore an old text). */
export const REVISION_QUIET_MS = 300_000;

export interface BodyWrite {
  id: string;
  before: string | null;
  after: string | null;
}

/**
 * The history after the commit's body writes, and whether a revision was captured.
 * `titleOf` gives a note's title before the change. Never mutates its input.
 */
export function captureRevisions(
  history: readonly Revision[],
  writes: readonly BodyWrite[],
  titleOf: (id: string) => string | null | undefined,
  opId: string,
  at: string,
): { history: Revision[]; captured: boolean } {
  let list = history.slice();
  let captured = false;
  const now = wallClockMs(at);
  for (const write of writes) {
    // A new note (no earlier text), a removed one, or a first text typed into an empty
    // memo keeps no revision: an empty text is nothing to go back to, and counting it
    // would start the quiet window that then skips the next real change.
    if (write.before === null || write.before === "" || write.after === null || write.before === write.after)
      continue;
    // A record id outside the notebook's id alphabet (possible for converted legacy
    // items) cannot name a revision; keeping none beats refusing the user's edit.
    if (!isResourceId(write.id)) continue;
    const own = list.filter((r) => r.note === write.id);
    const last = own[own.length - 1];
    if (last && now - wallClockMs(last.at) < REVISION_QUIET_MS && !own.some((r) => r.body === write.after))
      continue;
    const title = titleOf(write.id) || "Note";
    list.push({
      id: `${opId}:${own.length}`.slice(0, 100),
      note: write.id,
      // A revision title is capped below an item title's 2,000 characters.
      title: title.slice(0, 1000),
      body: write.before,
      at,
    });
    if (own.length >= NOTEBOOK_LIMITS.revisionsPerNote) {
      const oldest = own[0]!;
      list = list.filter((r) => r !== oldest);
    }
    captured = true;
  }
  if (captured) list = trimHistory(list);
  return { history: list, captured };
}

/** Drops the oldest revisions (of any note) until the count and byte allowances hold. */
export function trimHistory(history: Revision[]): Revision[] {
  let bytes = 0;
  for (const r of history) bytes += utf8Length(r.body);
  let start = 0;
  while (history.length - start > NOTEBOOK_LIMITS.history || bytes > NOTEBOOK_LIMITS.historyBytes) {
    bytes -= utf8Length(history[start]!.body);
    start++;
  }
  return start === 0 ? history : history.slice(start);
}

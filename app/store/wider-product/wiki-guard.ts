// Wiki text is written only by the wiki agent; everyone else may create or delete
// person, organisation, place and project records but not touch wiki content.
import { OpError } from "../engine/op-error";
import type { Actor, Change, VaultRecord } from "../types";

export const WIKI_AGENT = "agent/wiki";
const PAGE_OWNERS = new Set(["person", "org", "place", "project"]);
const MESSAGE = "Wiki text is written by the wiki agent. Write a note instead.";

export interface WikiLookup {
  /** The type of a record before or after the operation (for body changes). */
  typeOf(id: string): string | undefined;
  /** The record has a body (before or after the operation). */
  hasBody(id: string): boolean;
}

export function checkWikiGuard(changes: readonly Change[], actor: Actor, lookup: WikiLookup): void {
  if (actor.who === WIKI_AGENT) return;
  const createdOrDeleted = new Set<string>();
  for (const c of changes) {
    if (c.kind !== "rec") continue;
    const type = (c.after ?? c.before)!.type;
    if (PAGE_OWNERS.has(type) && (c.before === null || c.after === null)) createdOrDeleted.add(c.id);
  }
  for (const c of changes) {
    if (c.kind === "rec") {
      if (touchesWiki(c.before, c.after, createdOrDeleted.has(c.id), lookup))
        throw new OpError("forbidden", MESSAGE);
    } else {
      const type = lookup.typeOf(c.id);
      if (type === "topic") throw new OpError("forbidden", MESSAGE);
      if (type && PAGE_OWNERS.has(type) && !createdOrDeleted.has(c.id))
        throw new OpError("forbidden", MESSAGE);
    }
  }
}

function touchesWiki(
  before: VaultRecord | null,
  after: VaultRecord | null,
  ownerCreatedOrDeleted: boolean,
  lookup: WikiLookup,
): boolean {
  const rec = (after ?? before)!;
  if (before?.type === "topic" || after?.type === "topic") return true;
  if (
    (before?.type === "folder" && before.tree === "wiki") ||
    (after?.type === "folder" && after.tree === "wiki")
  )
    return true;
  if (
    PAGE_OWNERS.has(rec.type) &&
    !ownerCreatedOrDeleted &&
    before &&
    after &&
    before.seeded !== after.seeded
  ) {
    // The seeded marker counts as wiki content only on a page that has a body.
    return lookup.hasBody(rec.id);
  }
  return false;
}

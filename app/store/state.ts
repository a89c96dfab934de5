// The immutable vault state and its per-state cache of derived views.
//
//   const s0 = makeState(content.recs, content.bodies, content.meta.rev);
//   const s1 = applyChanges(s0, [{ kind: "rec", id, before, after }]);   // rev + 1, shares `bodies`
//   const byType = derived(s1, "byType", (s) => buildIndex(s));          // built once per state object
import { contentHash } from "./content-hash";
import type { BodyPair, Change, VaultRecord, VaultState } from "./types";

function freezeState(state: VaultState): VaultState {
  return Object.freeze(state);
}

export function makeState(recs: Iterable<VaultRecord>, bodies: Iterable<BodyPair | readonly [string, string]>, rev: number): VaultState {
  const recMap = new Map<string, VaultRecord>();
  for (const r of recs) recMap.set(r.id, r);
  const bodyMap = new Map<string, string>();
  const etags = new Map<string, string>();
  for (const [id, text] of bodies) {
    bodyMap.set(id, text);
    etags.set(id, contentHash(text));
  }
  return freezeState({ recs: recMap, bodies: bodyMap, etags, rev });
}

const EMPTY = makeState([], [], 0);

/** The state of a window that has no vault open. */
export function emptyState(): VaultState {
  return EMPTY;
}

/**
 * A new state with the changes applied; the input is never touched. Maps are copied
 * once, and only the kind of map a change touches. No changes and no revision: same object.
 */
export function applyChanges(state: VaultState, changes: readonly Change[], revision?: number): VaultState {
  if (changes.length === 0 && revision === undefined) return state;
  let recs = state.recs;
  let bodies = state.bodies;
  let etags = state.etags;
  let recCopy: Map<string, VaultRecord> | undefined;
  let bodyCopy: Map<string, string> | undefined;
  let etagCopy: Map<string, string> | undefined;
  for (const change of changes) {
    if (change.kind === "rec") {
      recCopy ??= new Map(state.recs);
      if (change.after === null) recCopy.delete(change.id);
      else recCopy.set(change.id, change.after);
    } else {
      bodyCopy ??= new Map(state.bodies);
      etagCopy ??= new Map(state.etags);
      if (change.after === null) {
        bodyCopy.delete(change.id);
        etagCopy.delete(change.id);
      } else {
        bodyCopy.set(change.id, change.after);
        etagCopy.set(change.id, contentHash(change.after));
      }
    }
  }
  if (recCopy) recs = recCopy;
  if (bodyCopy) bodies = bodyCopy;
  if (etagCopy) etags = etagCopy;
  return freezeState({ recs, bodies, etags, rev: revision ?? state.rev + 1 });
}

// Derived views live in a WeakMap keyed by the state object, so a view never outlives its state.
const caches = new WeakMap<VaultState, Map<string, unknown>>();

export function derived<T>(state: VaultState, key: string, build: (state: VaultState) => T): T {
  let cache = caches.get(state);
  if (!cache) {
    cache = new Map();
    caches.set(state, cache);
  }
  if (cache.has(key)) return cache.get(key) as T;
  const value = build(state);
  cache.set(key, value);
  return value;
}

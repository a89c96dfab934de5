// The immutable vault state and its per-state cache of derived views.
//
//   const s0 = makeState(content.recs, content.bodies, content.meta.rev);
//   const s1 = applyChanges(s0, [{ kind: "rec", id, before, after }]);   // rev + 1, shares `bodies`
//   const byType = derived(s1, "byType", (s) => buildIndex(s));          // built once per state object
import { EtagMap } from "./etag-map";
import { LayeredMap } from "./layered-map";
import type { BodyPair, Change, VaultRecord, VaultState } from "./types";

function freezeState(state: VaultState): VaultState {
  return Object.freeze(state);
}

function layered<V>(map: ReadonlyMap<string, V>): LayeredMap<string, V> {
  return map instanceof LayeredMap ? map : LayeredMap.from(new Map(map));
}

function etagsOf(state: VaultState, bodies: ReadonlyMap<string, string>): EtagMap {
  if (state.etags instanceof EtagMap) return state.etags;
  // A state made by hand with plain maps: keep the hashes it already carries.
  const known = new Map<string, string>();
  for (const [id, hash] of state.etags) if (bodies.has(id)) known.set(id, hash);
  return new EtagMap(bodies, LayeredMap.from(known));
}

/**
 * Builds a state. Etags are computed on first read (at most once per body text),
 * so opening a large vault does not hash every body up front.
 */
export function makeState(recs: Iterable<VaultRecord>, bodies: Iterable<BodyPair | readonly [string, string]>, rev: number): VaultState {
  const recMap = new Map<string, VaultRecord>();
  for (const r of recs) recMap.set(r.id, r);
  const bodyMap = new Map<string, string>();
  for (const [id, text] of bodies) bodyMap.set(id, text);
  const bodyLayer = LayeredMap.from(bodyMap);
  return freezeState({ recs: LayeredMap.from(recMap), bodies: bodyLayer, etags: new EtagMap(bodyLayer), rev });
}

/** Like makeState, reusing the etags `previous` already computed for unchanged bodies. */
export function makeStateFrom(recs: Iterable<VaultRecord>, bodies: Iterable<BodyPair | readonly [string, string]>, rev: number, previous: VaultState): VaultState {
  const recMap = new Map<string, VaultRecord>();
  for (const r of recs) recMap.set(r.id, r);
  const bodyMap = new Map<string, string>();
  const known = new Map<string, string>();
  const prevEtags = previous.etags instanceof EtagMap ? previous.etags : null;
  for (const [id, text] of bodies) {
    bodyMap.set(id, text);
    const hash = prevEtags ? prevEtags.peek(id) : previous.etags.get(id);
    if (hash !== undefined && previous.bodies.get(id) === text) known.set(id, hash);
  }
  const bodyLayer = LayeredMap.from(bodyMap);
  return freezeState({ recs: LayeredMap.from(recMap), bodies: bodyLayer, etags: new EtagMap(bodyLayer, LayeredMap.from(known)), rev });
}

const EMPTY = makeState([], [], 0);

/** The state of a window that has no vault open. */
export function emptyState(): VaultState {
  return EMPTY;
}

/**
 * A new state with the changes applied; the input is never touched. Unchanged maps
 * are shared, and a changed map shares its parent's entries (a one-record change
 * costs O(1), not a copy of every record). No changes and no revision: same object.
 */
export function applyChanges(state: VaultState, changes: readonly Change[], revision?: number): VaultState {
  if (changes.length === 0 && revision === undefined) return state;
  const recEntries: [string, VaultRecord | null][] = [];
  const bodyChanges = new Map<string, string | null>();
  const bodyEntries: [string, string | null][] = [];
  for (const change of changes) {
    if (change.kind === "rec") recEntries.push([change.id, change.after]);
    else {
      bodyEntries.push([change.id, change.after]);
      bodyChanges.set(change.id, change.after);
    }
  }
  let { recs, bodies, etags } = state;
  if (recEntries.length > 0) recs = layered(recs).with(recEntries);
  if (bodyEntries.length > 0) {
    bodies = layered(bodies).with(bodyEntries);
    etags = etagsOf(state, state.bodies).derive(bodies, bodyChanges);
  }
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

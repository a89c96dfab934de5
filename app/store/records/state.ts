// The immutable vault state and its per-state cache of derived views.
//
//   const s0 = makeState(content.recs, content.bodies, content.meta.rev);
//   const s1 = applyChanges(s0, [{ kind: "rec", id, before, after }]);   // rev + 1, shares `bodies`
//   const byType = derived(s1, "byType", (s) => buildIndex(s));          // built once per state object
import { EtagMap } from "./etag-map";
import { LayeredMap } from "./layered-map";
import type { BodyPair, Change, VaultRecord, VaultState } from "../types";

function freezeState(state: VaultState): VaultState {
  return Object.freeze(state);
}

function layered<V>(map: ReadonlyMap<string, V>): LayeredMap<string, V> {
  return map instanceof LayeredMap
    ? (map as LayeredMap<string, V>)
    : LayeredMap.from(new Map<string, V>(map));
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
export function makeState(
  recs: Iterable<VaultRecord>,
  bodies: Iterable<BodyPair | readonly [string, string]>,
  rev: number,
): VaultState {
  const recMap = new Map<string, VaultRecord>();
  for (const r of recs) recMap.set(r.id, r);
  const bodyMap = new Map<string, string>();
  for (const [id, text] of bodies) bodyMap.set(id, text);
  const bodyLayer = LayeredMap.from(bodyMap);
  return freezeState({
    recs: LayeredMap.from(recMap),
    bodies: bodyLayer,
    etags: new EtagMap(bodyLayer),
    rev,
  });
}

/** Like makeState, reusing the etags `previous` already computed for unchanged bodies. */
export function makeStateFrom(
  recs: Iterable<VaultRecord>,
  bodies: Iterable<BodyPair | readonly [string, string]>,
  rev: number,
  previous: VaultState,
): VaultState {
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
  return freezeState({
    recs: LayeredMap.from(recMap),
    bodies: bodyLayer,
    etags: new EtagMap(bodyLayer, LayeredMap.from(known)),
    rev,
  });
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
  const next = freezeState({ recs, bodies, etags, rev: revision ?? state.rev + 1 });
  if (recEntries.length > 0) seedIncremental(state, next, changes);
  else inheritViews(state, next);
  return next;
}

// Derived views live in a WeakMap keyed by the state object, so a view never outlives its state.
const caches = new WeakMap<VaultState, Map<string, unknown>>();

/**
 * Views that can be brought up to date from the previous state's value and the record
 * changes: a child state gets the parent's value and the changes, not the parent itself
 * (so old states are never kept alive by their children).
 */
interface Seed {
  prev: unknown;
  changes: readonly Change[];
}
const seeds = new WeakMap<VaultState, Map<string, Seed>>();
const incrementalKeys = new Set<string>();
const MAX_SEED_CHANGES = 1000;

function seedIncremental(parent: VaultState, child: VaultState, changes: readonly Change[]): void {
  if (incrementalKeys.size === 0) return;
  const cache = caches.get(parent);
  const parentSeeds = seeds.get(parent);
  let out: Map<string, Seed> | undefined;
  for (const key of incrementalKeys) {
    let seed: Seed | undefined;
    if (cache?.has(key)) seed = { prev: cache.get(key), changes };
    else {
      const earlier = parentSeeds?.get(key);
      if (earlier && earlier.changes.length + changes.length <= MAX_SEED_CHANGES) {
        seed = { prev: earlier.prev, changes: [...earlier.changes, ...changes] };
      }
    }
    if (seed) (out ??= new Map()).set(key, seed);
  }
  if (out) seeds.set(child, out);
}

/** Records unchanged: the child may share the parent's record views as they are. */
function inheritViews(parent: VaultState, child: VaultState): void {
  if (incrementalKeys.size === 0) return;
  const cache = caches.get(parent);
  const parentSeeds = seeds.get(parent);
  let out: Map<string, Seed> | undefined;
  for (const key of incrementalKeys) {
    const seed: Seed | undefined = cache?.has(key)
      ? { prev: cache.get(key), changes: [] }
      : parentSeeds?.get(key);
    if (seed) (out ??= new Map()).set(key, seed);
  }
  if (out) seeds.set(child, out);
}

/**
 * A cached view that is brought up to date from the parent state's value when there
 * is one: `update` gets that value (never to be changed in place) and the changes.
 */
export function derivedIncremental<T>(
  state: VaultState,
  key: string,
  build: (state: VaultState) => T,
  update: (prev: T, changes: readonly Change[], state: VaultState) => T,
): T {
  incrementalKeys.add(key);
  return derived(state, key, (s) => {
    const seed = seeds.get(s)?.get(key);
    if (!seed) return build(s);
    seeds.get(s)!.delete(key);
    return seed.changes.length === 0 ? (seed.prev as T) : update(seed.prev as T, seed.changes, s);
  });
}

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

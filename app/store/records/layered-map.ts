// An immutable map that shares its parent: `with` records the changes as a small
// layer over the parent instead of copying every entry, so changing one record of
// 20,000 costs O(1). Lookups walk at most a few layers; the layers are merged
// when they pile up, and the first iteration flattens the map into a plain Map
// (replaying the changes in order, so the order is exactly that of a copied Map)
// and lets go of the parent.
//
//   const a = LayeredMap.from(new Map([["x", 1]]));
//   const b = a.with([["y", 2], ["x", null]]);   // null deletes
//   b.get("y"); [...b.keys()]                     // 2, ["y"]

const TOMB: unique symbol = Symbol("deleted");
type Op<K, V> = readonly [K, V | typeof TOMB];

/** Layers beyond this are merged into one. */
const MAX_DEPTH = 24;
/** Pending changes beyond this (and beyond a quarter of the size) flatten the map. */
const MAX_OPS = 2048;

export class LayeredMap<K, V> implements ReadonlyMap<K, V> {
  private flat: Map<K, V> | null;
  private parent: LayeredMap<K, V> | null;
  /** Changes over the parent, oldest first, and the latest value of each changed key. */
  private ops: Op<K, V>[];
  private index: Map<K, V | typeof TOMB>;
  private depth: number;
  readonly size: number;

  private constructor(
    flat: Map<K, V> | null,
    parent: LayeredMap<K, V> | null,
    ops: Op<K, V>[],
    index: Map<K, V | typeof TOMB>,
    depth: number,
    size: number,
  ) {
    this.flat = flat;
    this.parent = parent;
    this.ops = ops;
    this.index = index;
    this.depth = depth;
    this.size = size;
  }

  /** Takes ownership of the map: the caller must not change it afterwards. */
  static from<K, V>(map: Map<K, V>): LayeredMap<K, V> {
    return new LayeredMap<K, V>(map, null, [], new Map(), 0, map.size);
  }

  static empty<K, V>(): LayeredMap<K, V> {
    return LayeredMap.from(new Map<K, V>());
  }

  get(key: K): V | undefined {
    // eslint-disable-next-line @typescript-eslint/no-this-alias -- walks the chain of layers from this one down
    let node: LayeredMap<K, V> | null = this;
    while (node) {
      if (node.flat) return node.flat.get(key);
      const hit = node.index.get(key);
      if (hit !== undefined || node.index.has(key)) return hit === TOMB ? undefined : (hit as V);
      node = node.parent;
    }
    return undefined;
  }

  has(key: K): boolean {
    // eslint-disable-next-line @typescript-eslint/no-this-alias -- walks the chain of layers from this one down
    let node: LayeredMap<K, V> | null = this;
    while (node) {
      if (node.flat) return node.flat.has(key);
      if (node.index.has(key)) return node.index.get(key) !== TOMB;
      node = node.parent;
    }
    return false;
  }

  /** A new map with the entries set (or deleted, for null). This map is unchanged. */
  with(entries: Iterable<readonly [K, V | null]>): LayeredMap<K, V> {
    const ops: Op<K, V>[] = [];
    const index = new Map<K, V | typeof TOMB>();
    let size = this.size;
    for (const [key, value] of entries) {
      const had = index.has(key) ? index.get(key) !== TOMB : this.has(key);
      if (value === null) {
        if (!had) continue;
        size--;
        ops.push([key, TOMB]);
        index.set(key, TOMB);
      } else {
        if (!had) size++;
        ops.push([key, value]);
        index.set(key, value);
      }
    }
    if (ops.length === 0) return this;
    let child = new LayeredMap<K, V>(null, this, ops, index, this.depth + 1, size);
    if (child.depth > MAX_DEPTH) child = child.collapse();
    if (child.ops.length > MAX_OPS && child.ops.length > size / 4) child.flatten();
    return child;
  }

  /** Merges the layers above the nearest flat ancestor into one. */
  private collapse(): LayeredMap<K, V> {
    const chain: LayeredMap<K, V>[] = [];
    // eslint-disable-next-line @typescript-eslint/no-this-alias -- walks the chain of layers from this one down
    let node: LayeredMap<K, V> = this;
    while (!node.flat) {
      chain.push(node);
      node = node.parent!;
    }
    const ops: Op<K, V>[] = [];
    for (let i = chain.length - 1; i >= 0; i--) for (const op of chain[i]!.ops) ops.push(op);
    const index = new Map<K, V | typeof TOMB>();
    for (const [k, v] of ops) index.set(k, v);
    return new LayeredMap(null, node, ops, index, 1, this.size);
  }

  /** The entries as a plain Map, built once; afterwards the parent is let go. */
  private flatten(): Map<K, V> {
    if (this.flat) return this.flat;
    const chain: LayeredMap<K, V>[] = [];
    // eslint-disable-next-line @typescript-eslint/no-this-alias -- walks the chain of layers from this one down
    let node: LayeredMap<K, V> = this;
    while (!node.flat) {
      chain.push(node);
      node = node.parent!;
    }
    const base = new Map(node.flat);
    for (let i = chain.length - 1; i >= 0; i--) {
      for (const [k, v] of chain[i]!.ops) {
        if (v === TOMB) base.delete(k);
        else base.set(k, v);
      }
    }
    this.flat = base;
    this.parent = null;
    this.ops = [];
    this.index = new Map();
    this.depth = 0;
    return base;
  }

  forEach(callback: (value: V, key: K, map: ReadonlyMap<K, V>) => void, thisArg?: unknown): void {
    for (const [k, v] of this.flatten()) callback.call(thisArg, v, k, this);
  }

  entries(): MapIterator<[K, V]> {
    return this.flatten().entries();
  }

  keys(): MapIterator<K> {
    return this.flatten().keys();
  }

  values(): MapIterator<V> {
    return this.flatten().values();
  }

  [Symbol.iterator](): MapIterator<[K, V]> {
    return this.flatten()[Symbol.iterator]();
  }

  get [Symbol.toStringTag](): string {
    return "LayeredMap";
  }
}

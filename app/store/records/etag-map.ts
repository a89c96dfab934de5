// The etags of a state's bodies, computed on first read and then kept: opening a
// large vault does not hash every body up front, and a hash is computed at most
// once per body text. A changed body gets its etag when the change is applied.
import { contentHash } from "./content-hash";
import { LayeredMap } from "./layered-map";

export class EtagMap implements ReadonlyMap<string, string> {
  private readonly bodies: ReadonlyMap<string, string>;
  /** Hashes inherited from earlier states (immutable, shared). */
  private known: LayeredMap<string, string>;
  /** Hashes computed on this object since it was made. */
  private fresh = new Map<string, string>();

  constructor(bodies: ReadonlyMap<string, string>, known: LayeredMap<string, string> = LayeredMap.empty()) {
    this.bodies = bodies;
    this.known = known;
  }

  get size(): number {
    return this.bodies.size;
  }

  has(id: string): boolean {
    return this.bodies.has(id);
  }

  /** The hash if it was already computed, without computing it. */
  peek(id: string): string | undefined {
    return this.fresh.get(id) ?? this.known.get(id);
  }

  get(id: string): string | undefined {
    const text = this.bodies.get(id);
    if (text === undefined) return undefined;
    let hash = this.peek(id);
    if (hash === undefined) {
      hash = contentHash(text);
      this.fresh.set(id, hash);
    }
    return hash;
  }

  /** The etags of a child state whose bodies differ by `changed` (null: removed). */
  derive(bodies: ReadonlyMap<string, string>, changed: ReadonlyMap<string, string | null>): EtagMap {
    if (this.fresh.size > 0) {
      const carried: [string, string][] = [];
      for (const entry of this.fresh) if (!changed.has(entry[0])) carried.push(entry);
      this.known = this.known.with(carried);
      this.fresh = new Map();
    }
    const next: [string, string | null][] = [];
    for (const [id, text] of changed) next.push([id, text === null ? null : contentHash(text)]);
    return new EtagMap(bodies, this.known.with(next));
  }

  *entries(): MapIterator<[string, string]> {
    for (const id of this.bodies.keys()) yield [id, this.get(id)!];
  }

  keys(): MapIterator<string> {
    return this.bodies.keys();
  }

  *values(): MapIterator<string> {
    for (const id of this.bodies.keys()) yield this.get(id)!;
  }

  [Symbol.iterator](): MapIterator<[string, string]> {
    return this.entries();
  }

  forEach(
    callback: (value: string, key: string, map: ReadonlyMap<string, string>) => void,
    thisArg?: unknown,
  ): void {
    for (const [k, v] of this.entries()) callback.call(thisArg, v, k, this);
  }

  get [Symbol.toStringTag](): string {
    return "EtagMap";
  }
}

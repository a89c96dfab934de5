// Content documents the backend has just checked in full and hands to `save`
// unchanged: the sealing store need not check them a second time. Only objects
// that are never changed after their check belong here.
const checked = new WeakSet<object>();

export function markChecked(doc: object): void {
  checked.add(doc);
}

export function wasChecked(doc: unknown): boolean {
  return typeof doc === "object" && doc !== null && checked.has(doc);
}

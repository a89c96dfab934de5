// A folder's manual order (`vantaOrder`): the ids of its children that come first,
// in that order; the other children follow in their usual order.

export const MAX_ORDER_ENTRIES = 20000;
const RECORD_ID = /^[a-z]+:\S{1,200}$/u;

/** A record id as folder orders and bookmark targets hold it. */
export function isOrderId(value: unknown): value is string {
  return typeof value === "string" && RECORD_ID.test(value);
}

/** Throws "Invalid folder order" when a folder's `vantaOrder` breaks its rule; ignores other records. */
export function checkFolderOrder(record: { readonly [key: string]: unknown } | null | undefined): void {
  if (!record || record["type"] !== "folder" || !("vantaOrder" in record)) return;
  const order = record["vantaOrder"];
  if (order === undefined) return;
  if (!Array.isArray(order) || order.length > MAX_ORDER_ENTRIES) throw new Error("Invalid folder order");
  const seen = new Set<string>();
  for (const id of order) {
    if (!isOrderId(id) || seen.has(id)) throw new Error("Invalid folder order");
    seen.add(id);
  }
}

/** The folder's stored manual order, or an empty list. */
export function folderOrderOf(folder: { readonly [key: string]: unknown } | null | undefined): string[] {
  const order = folder?.["vantaOrder"];
  return Array.isArray(order) ? order.filter((id): id is string => typeof id === "string") : [];
}

/**
 * Children sorted by the manual order: listed children first in that order, then
 * the rest in the order given. Ids in the order that are not children are ignored.
 */
export function applyFolderOrder<T extends { readonly id: string }>(
  children: readonly T[],
  order: readonly string[],
): T[] {
  if (order.length === 0) return [...children];
  const byId = new Map(children.map((child) => [child.id, child]));
  const first: T[] = [];
  const listed = new Set<string>();
  for (const id of order) {
    const child = byId.get(id);
    if (child && !listed.has(id)) {
      first.push(child);
      listed.add(id);
    }
  }
  return [...first, ...children.filter((child) => !listed.has(child.id))];
}

// Which values JSON.stringify writes member by member: objects and arrays without a
// toJSON of their own. A value with toJSON is written as whatever that returns.
import { isPlainObject } from "../store/records/plain-object";

function hasToJson(value: object): boolean {
  return typeof (value as { toJSON?: unknown }).toJSON === "function";
}

export function isWrittenObject(value: unknown): value is Record<string, unknown> {
  return isPlainObject(value) && !hasToJson(value);
}

export function isWrittenList(value: unknown): value is unknown[] {
  return Array.isArray(value) && !hasToJson(value);
}

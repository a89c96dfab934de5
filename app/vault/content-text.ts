// The vault content's compact JSON text, equal to JSON.stringify(content), built from
// pieces kept per object: records, body pairs, activity entries and notebook entries
// are never changed after they are made (a change makes a new object), so the text of
// an unchanged one is reused and a save serialises only what changed.
import { isWrittenObject, isWrittenList } from "./json-written";
const pieces = new WeakMap<object, string>();

/** One list element as JSON.stringify writes it inside an array. */
function elementText(value: unknown): string {
  if (typeof value !== "object" || value === null) return JSON.stringify(value) ?? "null";
  let text = pieces.get(value);
  if (text === undefined) {
    text = JSON.stringify(value) ?? "null";
    pieces.set(value, text);
  }
  return text;
}

function listText(list: readonly unknown[]): string {
  const parts = new Array<string>(list.length);
  for (let i = 0; i < list.length; i++) parts[i] = elementText(list[i]);
  return `[${parts.join(",")}]`;
}

/** A member value: lists by their cached elements, the object `deeper` names one level further. */
function memberText(value: unknown, deeper: boolean): string | undefined {
  if (isWrittenList(value)) return listText(value);
  if (deeper && isWrittenObject(value)) return objectText(value, false);
  return JSON.stringify(value);
}

function objectText(doc: Record<string, unknown>, deeper: boolean): string {
  const parts: string[] = [];
  for (const key of Object.keys(doc)) {
    // Only the notebook's lists hold entries worth keeping apart.
    const text = memberText(doc[key], deeper && key === "notebook");
    // JSON.stringify leaves out members whose value it cannot write (undefined, functions).
    if (text !== undefined) parts.push(`${JSON.stringify(key)}:${text}`);
  }
  return `{${parts.join(",")}}`;
}

/** Exactly JSON.stringify(content), reusing the texts of unchanged entries. */
export function contentText(content: unknown): string {
  if (!isWrittenObject(content)) return JSON.stringify(content) ?? "null";
  return objectText(content, true);
}

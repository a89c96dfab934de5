// The rules of a note's property list. Run by the vault check for every record with
// properties and by every operation that writes properties.
import { DETAILS_PROPERTY } from "./note-properties";
import { isPlainObject } from "../store/records/plain-object";
import type { NoteProperty } from "../store/types";

export const MAX_PROPERTIES = 100;
const MAX_PROPERTY_ID = 80;
const MAX_PROPERTY_NAME = 80;
const MAX_TEXT_VALUE = 4000;

/**
 * The money details property holds the JSON text of validated money details, whose
 * splits text alone may reach 6,000 characters; serialising can write a character as
 * up to six (a lone surrogate becomes \uXXXX). Its limit is what valid details can
 * reach: the splits and the four free-text fields at six characters each, plus the
 * short fields, the keys and the punctuation. Every other text property keeps 4,000.
 */
export const MAX_DETAILS_TEXT_VALUE = 6 * (6000 + 4 * 300) + 1000;

const PROPERTY_COUNT = "A note can have up to 100 properties";
const PROPERTY_NAME = "Give each property a unique name, up to 80 characters";
const PROPERTY_VALUE = "Enter a valid property value";

/** A "YYYY-MM-DD" text that names a real calendar day (reads back unchanged at midnight UTC). */
export function isRealDay(text: unknown): text is string {
  if (typeof text !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(text)) return false;
  const ms = Date.parse(`${text}T00:00:00Z`);
  return Number.isFinite(ms) && new Date(ms).toISOString().slice(0, 10) === text;
}

function validValue(id: string, type: unknown, value: unknown): boolean {
  switch (type) {
    case "text":
      return (
        typeof value === "string" &&
        value.length <= (id === DETAILS_PROPERTY ? MAX_DETAILS_TEXT_VALUE : MAX_TEXT_VALUE)
      );
    case "number":
      return typeof value === "number" && Number.isFinite(value);
    case "checkbox":
      return typeof value === "boolean";
    case "date":
      return isRealDay(value);
    default:
      return false;
  }
}

/** Throws on the first problem of a note's property list. */
export function checkNoteProperties(list: unknown): asserts list is NoteProperty[] {
  if (!Array.isArray(list) || list.length > MAX_PROPERTIES) throw new Error(PROPERTY_COUNT);
  // Plain arrays rather than sets: the vault check runs this for every note, most lists
  // hold one or two properties, and the last entry never needs to be remembered.
  const ids: string[] = [];
  const names: string[] = [];
  for (let i = 0; i < list.length; i++) {
    const entry: unknown = list[i];
    if (!isPlainObject(entry)) throw new Error(PROPERTY_NAME);
    const { id, name } = entry;
    if (typeof id !== "string" || id.length > MAX_PROPERTY_ID || ids.includes(id))
      throw new Error(PROPERTY_NAME);
    if (typeof name !== "string" || name.trim() === "" || name.length > MAX_PROPERTY_NAME) {
      throw new Error(PROPERTY_NAME);
    }
    const last = i === list.length - 1;
    if (!last || names.length > 0) {
      const key = name.trim().toLowerCase();
      if (names.includes(key)) throw new Error(PROPERTY_NAME);
      if (!last) {
        ids.push(id);
        names.push(key);
      }
    }
    if (!validValue(id, entry["type"], entry["value"])) throw new Error(PROPERTY_VALUE);
  }
}

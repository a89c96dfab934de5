// Helpers shared by the money operations: argument reading, the money property
// write rule (older property of the same id removed, the new one appended last),
// and the definition shape every money operation has.
import { FINANCE_PROPERTY, bodyFacet, notePropertyText, withNoteProperty } from "../../notes/note-properties";
import { checkNoteProperties } from "../../notes/property-check";
import { OpError } from "../../store/engine/op-error";
import type { NotesOpArgs } from "../../notes/ops/op-args";
import { subOpRunner } from "../../store/engine/engine";
import type { StoreOpArgs } from "../../store/ops/op-args";
import type { NoteProperty, OpContext, OpDef, OpExec, Unchecked, VaultRecord } from "../../store/types";
import { MAX_TITLE_CHARS } from "../money-details";
import type { MoneyOpArgs, MoneyOpName } from "./op-args";

/** Every money operation: offline, for the interface, undoable. */
export function moneyOp<K extends MoneyOpName>(
  name: K,
  label: string,
  exec: OpExec<Unchecked<MoneyOpArgs[K]>>,
): OpDef<Unchecked<MoneyOpArgs[K]>> {
  return { name, label, mode: "offline", undoable: true, roles: ["web"], exec };
}

/** Sub-operations a money operation may run: money, notes and generic ones. */
export const runMoneySubOp = subOpRunner<MoneyOpArgs & NotesOpArgs & StoreOpArgs>();

export function idArg(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** A base that may be null; a caller that leaves it out started from nothing. */
export function nullableBase(value: unknown): unknown {
  return value === undefined ? null : value;
}

/** A title that is text, not blank and at most 200 characters once trimmed. */
export function isTitleText(value: unknown): value is string {
  return typeof value === "string" && value.trim() !== "" && value.trim().length <= MAX_TITLE_CHARS;
}

/** The note with the body facet, or a `not-found` failure with the given message. */
export function mustNote(ctx: OpContext, id: string, message: string): VaultRecord {
  const rec = ctx.get(id);
  if (!rec || !bodyFacet(rec)) throw new OpError("not-found", message);
  return rec;
}

export function financeTextOf(record: VaultRecord | undefined): string | null {
  return record ? notePropertyText(record, FINANCE_PROPERTY) : null;
}

/**
 * Writes one text property on a note: any older property with its id is removed and
 * the new one goes last. The resulting list must pass the note-property rules.
 */
export function writeNoteProperty(
  ctx: OpContext,
  id: string,
  property: NoteProperty,
  missing: string,
): VaultRecord {
  const rec = mustNote(ctx, id, missing);
  const body = rec.body!;
  const properties = withNoteProperty(body.properties, property);
  checkNoteProperties(properties);
  return ctx.patch(rec.id, { body: { ...body, properties } });
}

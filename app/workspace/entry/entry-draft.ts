// The entry form's rules as plain functions over the draft: dirty tests, split and tag
// edits, labels by entry type, and the texts a save shows. The components stay thin.
import { shownDay } from "../../money/day-text";
import { amountToCents, centsDecimalText, remainingToAllocateText, type Currency } from "../../money/amounts";
import {
  MAX_DETAIL_LENGTH,
  MAX_TITLE_CHARS,
  newEntryDraft,
  parseTags,
  readMoneyDetails,
  type EntryType,
  type MoneyDetails,
} from "../../money/money-details";

/** The editable draft: the money details as text, `splits` present while splits are on. */
export type EntryDraft = MoneyDetails;

export const MAX_SPLITS = 20;
export const MIN_SPLITS = 2;
export const SPLIT_CATEGORY_MAX = 200;
export const DESCRIPTION_MAX = MAX_TITLE_CHARS;
export const FIELD_MAX = MAX_DETAIL_LENGTH;
export const SPLIT_FALLBACK_CATEGORY = "Split transaction";
export const BUDGET_HINT =
  "A limit for this category, month and currency. Existing budget entries for the same category add together.";
export const SPLIT_NOTE =
  "The account records this purchase once. Each category receives its own exact allocation. All split amounts must add up before saving.";
export const TAG_HINT = "Use commas to separate tags. Categories say what it was for; tags add context.";
export const DRAFT_KEPT = "Your draft is still here.";
export const SAVE_FALLBACK = "Could not save this transaction";
export const WAIT_FOR_SAVE = "Wait for the current save";
export const SPLIT_NEEDS_AMOUNT = "Give every split an amount above zero.";

/** A new form draft: `newEntryDraft` with the category emptied and the chosen entry type. */
export function startDraft(
  entryType: EntryType,
  month: string,
  currency: Currency,
  today: string,
): EntryDraft {
  return { ...newEntryDraft(month, currency, today), category: "", entryType };
}

const DRAFT_KEYS = [
  "entryType",
  "date",
  "amount",
  "currency",
  "category",
  "account",
  "payee",
  "tags",
] as const;

export function sameDraft(a: EntryDraft, b: EntryDraft): boolean {
  for (const key of DRAFT_KEYS) if (a[key] !== b[key]) return false;
  return a.splits === b.splits;
}

/** The composer's dirty rule: a description or memo typed, or a draft changed from its start. */
export function composerDirty(
  start: EntryDraft,
  draft: EntryDraft,
  description: string,
  memo: string,
): boolean {
  return description.trim() !== "" || memo.trim() !== "" || !sameDraft(start, draft);
}

/** What the transaction page compares against its last saved values. */
export interface EntrySnapshot {
  draft: EntryDraft;
  description: string;
  memo: string;
}

export function sameSnapshot(a: EntrySnapshot, b: EntrySnapshot): boolean {
  return a.description === b.description && a.memo === b.memo && sameDraft(a.draft, b.draft);
}

/** A stored transaction as an editable snapshot (the description is the stored title). */
export function snapshotOfRecord(
  record: { title?: unknown; created?: unknown; [key: string]: unknown },
  memo: string,
): EntrySnapshot {
  const details = readMoneyDetails(record);
  return {
    draft: { ...details },
    description: typeof record.title === "string" ? record.title : "",
    memo,
  };
}

// ---- splits ----

export interface SplitRow {
  category: string;
  amount: string;
}

/** The split rows of a draft; the editor owns the text, so anything unreadable shows no rows. */
export function splitRows(draft: EntryDraft): SplitRow[] {
  if (draft.splits === undefined) return [];
  try {
    const parsed: unknown = JSON.parse(draft.splits);
    if (!Array.isArray(parsed)) return [];
    return parsed.map((item: unknown) => {
      const row = (typeof item === "object" && item !== null ? item : {}) as Record<string, unknown>;
      return {
        category: typeof row["category"] === "string" ? row["category"] : "",
        amount: typeof row["amount"] === "string" ? row["amount"] : "",
      };
    });
  } catch {
    return [];
  }
}

function withSplits(draft: EntryDraft, rows: readonly SplitRow[]): EntryDraft {
  return { ...draft, splits: JSON.stringify(rows.map((r) => ({ category: r.category, amount: r.amount }))) };
}

function firstCommaToPoint(text: string): string {
  return text.replace(",", ".");
}

/** "Split across categories" checked: two rows, the draft's category and amount, then Other. */
export function splitsOn(draft: EntryDraft): EntryDraft {
  const category = draft.category === "" ? SPLIT_FALLBACK_CATEGORY : draft.category;
  return withSplits({ ...draft, category }, [
    { category, amount: firstCommaToPoint(draft.amount) },
    { category: "Other", amount: "0.00" },
  ]);
}

export function splitsOff(draft: EntryDraft): EntryDraft {
  const { splits: _splits, ...rest } = draft;
  return rest;
}

export function setSplit(draft: EntryDraft, index: number, field: keyof SplitRow, value: string): EntryDraft {
  const rows = splitRows(draft);
  if (!rows[index]) return draft;
  rows[index] = { ...rows[index], [field]: field === "amount" ? firstCommaToPoint(value) : value };
  return withSplits(draft, rows);
}

export function addSplit(draft: EntryDraft): EntryDraft {
  const rows = splitRows(draft);
  if (rows.length >= MAX_SPLITS) return draft;
  return withSplits(draft, [...rows, { category: "", amount: "" }]);
}

export function removeSplit(draft: EntryDraft, index: number): EntryDraft {
  const rows = splitRows(draft);
  if (rows.length <= MIN_SPLITS) return draft;
  return withSplits(
    draft,
    rows.filter((_, i) => i !== index),
  );
}

/** The split editor's status line. */
export function splitStatus(draft: EntryDraft): string {
  let remaining: number;
  let emptySplit = false;
  try {
    remaining = amountToCents(firstCommaToPoint(draft.amount), draft.currency);
    for (const row of splitRows(draft)) {
      const cents = amountToCents(firstCommaToPoint(row.amount), draft.currency);
      if (cents <= 0) emptySplit = true;
      remaining -= cents;
    }
  } catch {
    return "Enter valid amounts";
  }
  if (remaining < 0)
    return `Over-allocated by ${centsDecimalText(-remaining, draft.currency)} ${draft.currency}`;
  if (remaining > 0) return remainingToAllocateText(remaining, draft.currency);
  // Adding up is not enough: a split of 0.00 is refused on saving.
  return emptySplit ? SPLIT_NEEDS_AMOUNT : "Fully allocated";
}

// ---- tags ----

export function appliedTags(tagsText: string): string[] {
  return parseTags(tagsText);
}

export function addTag(tagsText: string, tag: string): string {
  return parseTags(`${tagsText},${tag}`).join(", ");
}

export function removeTag(tagsText: string, tag: string): string {
  return parseTags(tagsText)
    .filter((t) => t !== tag)
    .join(", ");
}

/**
 * Pressing the other direction: the category and tags were picked for the old one, so
 * they go (a split keeps its rows and its "Split transaction" category).
 */
export function switchDirection(draft: EntryDraft, entryType: EntryType): EntryDraft {
  if (draft.entryType === entryType) return draft;
  const category = draft.splits !== undefined ? draft.category : "";
  return { ...draft, entryType, category, tags: "" };
}

// ---- labels ----

export function descriptionLabel(entryType: EntryType): string {
  return entryType === "Budget" ? "Budget name" : "Description";
}

export function descriptionPlaceholder(entryType: EntryType): string {
  if (entryType === "Income") return "e.g. October salary";
  if (entryType === "Budget") return "e.g. Monthly groceries";
  return "e.g. Weekly shop";
}

export function payeeLabel(entryType: EntryType): string {
  return entryType === "Income" ? "Received from" : "Paid to";
}

export function primaryLabel(input: {
  busy: boolean;
  saveLabel?: string | undefined;
  editing: boolean;
  entryType: EntryType;
}): string {
  if (input.busy) return "Saving…";
  if (input.saveLabel) return input.saveLabel;
  if (input.editing) return "Save transaction";
  if (input.entryType === "Income") return "Add income";
  if (input.entryType === "Budget") return "Save budget";
  return "Add expense";
}

export function secondaryLabel(editing: boolean): string {
  return editing ? "Discard changes" : "Cancel";
}

export function composerHeading(entryType: EntryType): string {
  if (entryType === "Income") return "Add income";
  if (entryType === "Budget") return "Set a budget";
  return "Add expense";
}

export function addedText(entryType: EntryType): string {
  if (entryType === "Income") return "Income added.";
  if (entryType === "Budget") return "Budget saved.";
  return "Expense added.";
}

/** A message as a finished sentence, so another can follow it. */
export function asSentence(text: string): string {
  return /[.!?…]$/.test(text) ? text : `${text}.`;
}

/**
 * "{message} Your draft is still here.", with the fallback for a failure without a
 * message. Conflict messages already say the draft is kept; it is not said twice.
 */
export function draftKeptText(message: string | undefined): string {
  const text = message && message.trim() !== "" ? message.trim() : SAVE_FALLBACK;
  return text.endsWith(DRAFT_KEPT) ? text : `${asSentence(text)} ${DRAFT_KEPT}`;
}

/** Where in the form a save error is shown: beside the field it concerns, else by the buttons. */
export type ErrorPlace = "amount" | "date" | "category" | "splits" | "tags" | "payee" | "form";

export interface EntryError {
  text: string;
  place: ErrorPlace;
}

const PLACE_OF_FIELD: Readonly<Record<string, ErrorPlace>> = {
  amount: "amount",
  currency: "amount",
  entryType: "amount",
  date: "date",
  title: "date",
  category: "category",
  splits: "splits",
  tags: "tags",
  payee: "payee",
  account: "payee",
};

/** A failure's text placed by the field its error names (`OpError.field`). */
export function entryError(text: string, failure: unknown): EntryError {
  const field =
    typeof failure === "object" && failure !== null && "field" in failure
      ? (failure as { field?: unknown }).field
      : "";
  return { text, place: (typeof field === "string" && PLACE_OF_FIELD[field]) || "form" };
}

/** After "Save & add another": the reset draft with the saved entry's type, date, currency, category, account and tags. */
export function nextDraftAfterSave(reset: EntryDraft, saved: EntryDraft): EntryDraft {
  return {
    ...splitsOff(reset),
    entryType: saved.entryType,
    date: saved.date,
    currency: saved.currency,
    category: saved.category,
    account: saved.account,
    tags: saved.tags,
  };
}

// ---- headers ----

export function pageEyebrow(entryType: string): string {
  if (entryType === "Income") return "MONEY COMING IN";
  if (entryType === "Budget") return "CATEGORY BUDGET";
  return "EXPENSE";
}

export function sidebarEyebrow(entryType: string): string {
  if (entryType === "Income") return "MONEY COMING IN";
  if (entryType === "Budget") return "BUDGET";
  return "EXPENSE";
}

export function viewOf(entryType: string): "expenses" | "income" | "budgets" {
  if (entryType === "Income") return "income";
  if (entryType === "Budget") return "budgets";
  return "expenses";
}

export function backRoute(entryType: string): string {
  return `#/notes?library=all&view=${viewOf(entryType)}`;
}

/** A stored time as "YYYY-MM-DD HH:MM". */
export function stampText(stored: unknown): string {
  if (typeof stored !== "string") return "";
  return `${shownDay(stored.slice(0, 10))}${stored.slice(10, 16).replace("T", " ")}`;
}

// Personal identity numbers (passport, ID card, tax and registration numbers, the
// 13-digit personal number) are never stored on person or organisation records.
//
//   looksLikeIdNumber("Passport no. PA 1234567")  // true
//   checkIdentityNumbers(record)                  // throws OpError invalid, field = top-level key
import { OpError } from "../engine/op-error";
import type { VaultRecord } from "../types";

const NOT_AFTER_ALNUM = "(?<![\\p{L}\\p{N}])";
const NOT_BEFORE_ALNUM = "(?![\\p{L}\\p{N}])";
const SEPARATORS = "[ |:.#=\\-]*";

const PATTERNS: RegExp[] = [
  // 1. passport / ID card numbers
  new RegExp(
    `${NOT_AFTER_ALNUM}(?:passport|potni list|potnega list|osebna izkaznic|osebne izkaznic|id card|id-card|identity card)\\p{L}*` +
      `(?: (?:number|no|številka|št))?\\.?\\s*[:#]?\\p{L}{0,2} ?\\d(?: ?\\d){5,8}(?!\\d)`,
    "iu",
  ),
  // 2. tax numbers
  new RegExp(
    `(?:${NOT_AFTER_ALNUM}davčn\\p{L}* (?:številk|št)\\p{L}*|${NOT_AFTER_ALNUM}dš${NOT_BEFORE_ALNUM}|id za ddv|vat id|tax number|tax no|tax[ _\\-]?id)` +
      `${SEPARATORS}(?:si[ \\-]?)?\\d(?:[ .]?\\d){7}(?!\\d)`,
    "iu",
  ),
  // 3. registration numbers
  new RegExp(
    `(?:${NOT_AFTER_ALNUM}matičn\\p{L}* (?:številk|št)\\p{L}*|${NOT_AFTER_ALNUM}mš${NOT_BEFORE_ALNUM}|registration number|reg\\. no)` +
      `${SEPARATORS}\\d(?:[ .]?\\d){6,9}(?!\\d)`,
    "iu",
  ),
  // 4. "SI" and eight digits (capitals only)
  new RegExp(`${NOT_AFTER_ALNUM}SI[ \\-]?\\d{8}(?!\\d)`, "u"),
  // 5. field names written next to a number
  new RegExp(
    `${NOT_AFTER_ALNUM}(?:taxno|regno|taxid|davčn\\p{L}*|matičn\\p{L}*)[ "'\`:=|]*(?:si[ \\-]?)?\\d(?: ?\\d){4,}`,
    "iu",
  ),
];

// 6. 13 digits (single spaces or dashes between them), not part of a longer run.
const PERSONAL_NUMBER = /(?<!\d)(?<!\d[ -])\d(?:[ -]?\d){12}(?![ -]?\d)/g;
const WEIGHTS = [7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2];

function isPersonalNumber(digits: string): boolean {
  const d = [...digits].map(Number);
  const day = d[0]! * 10 + d[1]!;
  const month = d[2]! * 10 + d[3]!;
  if (day < 1 || day > 31 || month < 1 || month > 12) return false;
  let sum = 0;
  for (let i = 0; i < 12; i++) sum += d[i]! * WEIGHTS[i]!;
  let check = 11 - (sum % 11);
  if (check === 11) check = 0;
  if (check === 10) return false;
  return check === d[12];
}

export function looksLikeIdNumber(text: string): boolean {
  for (const re of PATTERNS) if (re.test(text)) return true;
  for (const m of text.matchAll(PERSONAL_NUMBER)) {
    if (isPersonalNumber(m[0].replace(/[ -]/g, ""))) return true;
  }
  return false;
}

function holdsIdNumber(value: unknown, depth = 0): boolean {
  if (typeof value === "string") return looksLikeIdNumber(value);
  if (depth > 64 || value === null || typeof value !== "object") return false;
  if (Array.isArray(value)) return value.some((v) => holdsIdNumber(v, depth + 1));
  return Object.values(value).some((v) => holdsIdNumber(v, depth + 1));
}

/** For person and organisation records; an organisation's `taxId` is exempt. */
export function checkIdentityNumbers(rec: VaultRecord): void {
  if (rec.type !== "person" && rec.type !== "org") return;
  for (const [key, value] of Object.entries(rec)) {
    if (rec.type === "org" && key === "taxId") continue;
    if (holdsIdNumber(value)) throw new OpError("invalid", "ID numbers aren't stored in Den", { field: key });
  }
}

// Which of the person's accounts the rows of a bank account went to, remembered in the
// vault's preferences, so that the next statement of that bank account goes there too.
// Keyed by the account as statements name it (an IBAN, an account number), written
// without spaces and in capitals, so "DE89 3704 …" in one file finds "de893704…" in another.

import { CSV_ACCOUNT_MAX } from "../csv/csv-columns";
import { isPlainObject } from "../../store/records/plain-object";
import type { StatementAccount } from "./statement-types";

export const STATEMENT_ACCOUNTS_PREF = "statementAccounts";

/** The most bank accounts remembered; the one used longest ago is forgotten first. */
const MAX_REMEMBERED = 100;
const MAX_KEY_CHARS = 100;

export type AccountMemory = Readonly<Record<string, string>>;

/** The key a statement account is remembered by, or "" when the file does not name it. */
export function bankAccountKey(account: Pick<StatementAccount, "name">): string {
  const key = account.name.replace(/\s+/g, "").toUpperCase();
  return key.length > MAX_KEY_CHARS ? "" : key;
}

const IBAN = /\b([A-Z]{2}\d{2}(?: ?[A-Z0-9]){11,30})\b/;

/**
 * The bank account a CSV file names in the lines above its header ("Konto;DE44 5001 …"),
 * or "": only an IBAN counts, and only above the header, where no counterparty's is.
 */
export function csvPreambleAccount(text: string, headerLine: number): string {
  let start = 0;
  for (let line = 1; line < headerLine && start < text.length; line++) {
    const end = text.indexOf("\n", start);
    const found = IBAN.exec(text.slice(start, end < 0 ? text.length : end).toUpperCase());
    if (found) return (found[1] as string).replace(/ /g, "");
    if (end < 0) break;
    start = end + 1;
  }
  return "";
}

/** The remembered accounts in the preferences; anything malformed is left out. */
export function readAccountMemory(prefs: Readonly<Record<string, unknown>>): AccountMemory {
  const value = prefs[STATEMENT_ACCOUNTS_PREF];
  if (!isPlainObject(value)) return {};
  const out: Record<string, string> = {};
  for (const [key, account] of Object.entries(value)) {
    if (key === "" || key.length > MAX_KEY_CHARS || typeof account !== "string") continue;
    const name = account.trim();
    if (name !== "" && name.length <= CSV_ACCOUNT_MAX) out[key] = name;
  }
  return out;
}

/**
 * The memory after rows of the bank account `key` went to `account`: the entry moves to
 * the end (the newest); an empty account forgets the bank account.
 */
export function rememberAccount(memory: AccountMemory, key: string, account: string): AccountMemory {
  if (key === "") return memory;
  const { [key]: _old, ...rest } = memory;
  const name = account.trim();
  const next: Record<string, string> = name === "" ? rest : { ...rest, [key]: name };
  const keys = Object.keys(next);
  for (const old of keys.slice(0, Math.max(0, keys.length - MAX_REMEMBERED))) delete next[old];
  return next;
}

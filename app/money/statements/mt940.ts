// SWIFT MT940 customer statements: several statements per file (each from :20:), the
// account in :25:, statement lines in :61: with their :86: information. The :86: text
// may be structured with ?NN subfields (German banks) or /CODE/ subfields (Dutch and
// others); counterparty and purpose become payee and description.

import { fullYear } from "../csv/csv-bank-values";
import {
  AMOUNT_PROBLEM,
  checkMarkCount,
  checkRowCount,
  emptyRow,
  readDecimal,
  squeeze,
  StatementReadError,
  TURNS_PER_STEP,
  type StatementAccount,
  type StatementFile,
  type StatementRow,
  type Steps,
} from "./statement-types";

interface Field {
  tag: string;
  text: string;
  line: number;
}

function* fields(text: string): Steps<Field[]> {
  const out: Field[] = [];
  const lines = text.split(/\r\n|\r|\n/);
  for (let i = 0; i < lines.length; i++) {
    if ((i + 1) % TURNS_PER_STEP === 0) yield;
    let lineText = lines[i] as string;
    // SWIFT envelope blocks {1:…}{2:…}{4: and the closing -} carry no statement data.
    if (out.length === 0 && lineText.startsWith("{")) {
      const four = lineText.indexOf("{4:");
      if (four < 0) continue;
      lineText = lineText.slice(four + 3);
      if (lineText.trim() === "") continue;
    }
    if (/^-\}?\s*$/.test(lineText) || /^\}\s*$/.test(lineText)) continue;
    const m = /^:(\d{2}[A-Z]?):(.*)$/.exec(lineText);
    if (m) out.push({ tag: m[1] as string, text: m[2] as string, line: i + 1 });
    else if (out.length > 0) (out[out.length - 1] as Field).text += `\n${lineText}`;
    else if (lineText.trim() !== "") throw new StatementReadError(`Line ${i + 1} is not an MT940 field`);
  }
  return out;
}

const LINE_61 =
  /^(\d{2})(\d{2})(\d{2})(\d{2})?(\d{2})?(RC|RD|EC|ED|C|D)([A-Z])?(\d[\d,]*)([A-Z][A-Z0-9]{3})?([^\n]*)(?:\n([\s\S]*))?$/;

function entryDay(yy: string, mm: string, dd: string, bookMonth?: string, bookDay?: string): string {
  let year = Number(fullYear(yy));
  if (bookMonth === undefined || bookDay === undefined) return `${year}-${mm}-${dd}`;
  // The booking date has no year: it is the value date's, or next or last year's across the turn of a year.
  if (mm === "12" && bookMonth === "01") year++;
  if (mm === "01" && bookMonth === "12") year--;
  return `${year}-${bookMonth}-${bookDay}`;
}

interface Info {
  title: string;
  payee: string;
  memo: string;
}

/** The :86: information: ?NN subfields, /CODE/ subfields, or free text. */
export function readInfo(text: string): Info {
  const flat = text.replace(/\r?\n/g, "");
  if (/^\d{3}\?\d{2}|^\?\d{2}/.test(flat) || /^\d{3}[^?]?\?\d{2}/.test(flat)) {
    const parts = new Map<string, string[]>();
    const sub = /\?(\d{2})([^?]*)/g;
    for (let m = sub.exec(flat); m; m = sub.exec(flat)) {
      const list = parts.get(m[1] as string) ?? [];
      list.push(m[2] as string);
      parts.set(m[1] as string, list);
    }
    const pick = (codes: string[]) => codes.flatMap((c) => parts.get(c) ?? []).join("");
    const purposeRaw = pick([
      "20",
      "21",
      "22",
      "23",
      "24",
      "25",
      "26",
      "27",
      "28",
      "29",
      "60",
      "61",
      "62",
      "63",
    ]);
    // SEPA purpose text carries markers (EREF+, SVWZ+ …); the remittance text follows SVWZ+.
    const svwz = /SVWZ\+(.*?)(?=(?:[A-Z]{4}\+)|$)/.exec(purposeRaw);
    const purpose = squeeze(svwz ? (svwz[1] as string) : purposeRaw.replace(/\b[A-Z]{4}\+\S*/g, ""));
    const payee = squeeze(pick(["32", "33"]));
    const booking = squeeze(pick(["00"]));
    return { title: payee || purpose || booking, payee, memo: purpose === (payee || purpose) ? "" : purpose };
  }
  if (/^\/[A-Z]{2,4}\//.test(flat)) {
    const codes = new Map<string, string>();
    const sub = /\/([A-Z]{2,4})\/(.*?)(?=\/[A-Z]{2,4}\/|$)/g;
    for (let m = sub.exec(flat); m; m = sub.exec(flat))
      codes.set(m[1] as string, (m[2] as string).replace(/^\//, ""));
    const party =
      codes.get("NAME") ?? codes.get("BENM")?.replace(/^.*?\/NAME\//, "") ?? codes.get("ORDP") ?? "";
    const payee = squeeze(party.replace(/\/.*$/, ""));
    const purpose = squeeze(codes.get("REMI")?.replace(/^(USTD|STRD)\/\/?/, "") ?? "").replace(/\/+$/, "");
    return { title: payee || purpose, payee, memo: payee ? purpose : "" };
  }
  const free = squeeze(text);
  return { title: free, payee: "", memo: "" };
}

function rowFrom61(field: Field, account: string): StatementRow {
  const row = emptyRow(field.line);
  const m = LINE_61.exec(field.text.trim());
  if (!m) {
    row.problem = `Statement line :61: on line ${field.line} is not in the MT940 form`;
    return row;
  }
  row.date = entryDay(m[1] as string, m[2] as string, m[3] as string, m[4], m[5]);
  const mark = m[6] as string;
  const amount = readDecimal((m[8] as string).replace(/,$/, ""));
  if (!amount) row.problem = AMOUNT_PROBLEM;
  else {
    row.amount = amount.amount;
    // RD reverses a debit (money back), RC a credit (money out again).
    row.negative = mark === "D" || mark === "RC" || mark === "ED";
  }
  const refs = (m[10] as string).trim();
  const [customer = "", bank = ""] = refs.split("//");
  const ref = bank.trim() || (customer.trim().toUpperCase() === "NONREF" ? "" : customer.trim());
  // References are unique only with the day and amount they were given on.
  if (ref !== "") row.bankId = `mt940:${account}:${ref}:${row.date}:${mark}${row.amount}`;
  row.memo = squeeze(m[11] ?? "");
  return row;
}

/** Reads an MT940 file: every statement, with accounts of the same number joined. */
export function* readMt940(text: string): Steps<StatementFile> {
  checkMarkCount(text, /^:61:/gm);
  const accounts: StatementAccount[] = [];
  let account: StatementAccount | null = null;
  let last: StatementRow | null = null;
  let sawStatement = false;
  let turns = 0;
  for (const field of yield* fields(text)) {
    if (++turns % TURNS_PER_STEP === 0) yield;
    switch (field.tag) {
      case "20":
        sawStatement = true;
        account = null;
        last = null;
        break;
      case "25": {
        const name = squeeze(field.text);
        account = accounts.find((a) => a.name === name) ?? null;
        if (!account) {
          account = { name, currency: "", rows: [], skipped: [] };
          accounts.push(account);
        }
        break;
      }
      case "60F":
      case "60M": {
        const m = /^[CD]\d{6}([A-Z]{3})/.exec(field.text.trim());
        if (account && m && account.currency === "") account.currency = m[1] as string;
        break;
      }
      case "61": {
        if (!account)
          throw new StatementReadError(
            `Statement line :61: on line ${field.line} comes before the account (:25:)`,
          );
        last = rowFrom61(field, account.name);
        account.rows.push(last);
        break;
      }
      case "86": {
        if (!last) break;
        const info = readInfo(field.text);
        const supplementary = last.memo;
        last.title = info.title || supplementary || "Bank transaction";
        last.payee = info.payee;
        last.memo = [info.memo, supplementary].filter((t) => t !== "" && t !== last?.title).join("\n");
        last = null;
        break;
      }
      default:
        break;
    }
  }
  if (!sawStatement || accounts.length === 0)
    throw new StatementReadError("The file holds no MT940 statement (:20: and :25:)");
  for (const a of accounts)
    for (const row of a.rows) if (row.title === "") row.title = row.memo || "Bank transaction";
  checkRowCount(accounts);
  return { format: "MT940", accounts };
}

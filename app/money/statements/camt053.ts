// ISO 20022 bank-to-customer statements (camt.053.001.02 to .08): one account per
// <Stmt>, booked entries only. A batch entry whose transaction details carry their own
// amounts becomes one row per transaction; otherwise the entry is one row.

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
import { child, children, parseXml, textAt, type XmlElement } from "./xml-tree";

function partyName(party: XmlElement | undefined): string {
  return squeeze(textAt(party, "Nm") || textAt(party, "Pty", "Nm"));
}

function purpose(details: XmlElement | undefined): string {
  const info = child(details, "RmtInf");
  const lines = children(info, "Ustrd").map((u) => squeeze(u.text));
  for (const strd of children(info, "Strd")) {
    const ref = textAt(strd, "CdtrRefInf", "Ref");
    if (ref) lines.push(squeeze(ref));
  }
  return lines.filter((l) => l !== "").join(" ");
}

function statusOf(entry: XmlElement): string {
  const sts = child(entry, "Sts");
  return (textAt(sts, "Cd") || sts?.text || "").toUpperCase();
}

function day(element: XmlElement | undefined): string {
  const text = textAt(element, "Dt") || textAt(element, "DtTm").slice(0, 10);
  return /^\d{4}-\d{2}-\d{2}$/.test(text) ? text : "";
}

function usable(ref: string): string {
  const t = ref.trim();
  return t === "" || t.toUpperCase() === "NOTPROVIDED" || t.toUpperCase() === "NONREF" ? "" : t;
}

function rowFor(
  entry: XmlElement,
  tx: XmlElement | undefined,
  amountElement: XmlElement | undefined,
  debit: boolean,
  account: string,
  batchIndex: number | null,
): StatementRow {
  const row = emptyRow((tx ?? entry).line);
  row.date = day(child(entry, "BookgDt")) || day(child(entry, "ValDt"));
  if (row.date === "") row.problem = `Entry on line ${entry.line} has no booking date`;
  const amount = readDecimal(amountElement?.text ?? "");
  if (!amount || amount.negative) row.problem ||= AMOUNT_PROBLEM;
  else {
    row.amount = amount.amount;
    // A reversal undoes an entry in the other direction.
    const reversed = textAt(entry, "RvslInd").toLowerCase() === "true";
    row.negative = debit !== reversed;
  }
  row.currency = amountElement?.attrs["Ccy"] ?? "";
  const parties = child(tx, "RltdPties");
  const counterparty = debit
    ? partyName(child(parties, "Cdtr")) || partyName(child(parties, "Dbtr"))
    : partyName(child(parties, "Dbtr")) || partyName(child(parties, "Cdtr"));
  const why = purpose(tx) || squeeze(textAt(tx, "AddtlTxInf"));
  const entryInfo = squeeze(textAt(entry, "AddtlNtryInf"));
  row.payee = counterparty;
  row.title = counterparty || why || entryInfo || "Bank transaction";
  row.memo = [why, entryInfo].filter((t) => t !== "" && t !== row.title).join("\n");
  const refs = child(tx, "Refs");
  const own = usable(textAt(refs, "AcctSvcrRef"));
  const endToEnd = usable(textAt(refs, "EndToEndId")) || usable(textAt(refs, "TxId"));
  const entryRef = usable(textAt(entry, "AcctSvcrRef")) || usable(textAt(entry, "NtryRef"));
  // In a batch the entry's reference names the whole batch: its transactions need their own ids,
  // or their place in it.
  const ref =
    batchIndex === null
      ? own || entryRef || endToEnd
      : own || endToEnd || (entryRef && `${entryRef}#${batchIndex + 1}`);
  row.bankId = ref === "" ? "" : `camt:${account}:${ref}`;
  return row;
}

function readEntry(entry: XmlElement, account: string): StatementRow[] {
  const debit = textAt(entry, "CdtDbtInd").toUpperCase() === "DBIT";
  const txs = children(child(entry, "NtryDtls"), "TxDtls").concat(
    children(child(entry, "NtryDtls", "Btch"), "TxDtls"),
  );
  const own = (tx: XmlElement) => child(tx, "Amt") ?? child(tx, "AmtDtls", "TxAmt", "Amt");
  if (txs.length > 1 && txs.every((tx) => own(tx))) {
    return txs.map((tx, i) => {
      const txDebit =
        textAt(tx, "CdtDbtInd") === "" ? debit : textAt(tx, "CdtDbtInd").toUpperCase() === "DBIT";
      return rowFor(entry, tx, own(tx), txDebit, account, i);
    });
  }
  return [rowFor(entry, txs[0], child(entry, "Amt"), debit, account, null)];
}

/** Reads a camt.053 document. */
export function* readCamt053(text: string): Steps<StatementFile> {
  checkMarkCount(text, /<(?:\w+:)?Ntry>/g);
  const doc = yield* parseXml(text);
  let turns = 0;
  const body = doc.name === "Document" ? child(doc, "BkToCstmrStmt") : undefined;
  if (!body)
    throw new StatementReadError(
      `The XML file on line ${doc.line} is not a camt.053 statement (no <BkToCstmrStmt>)`,
    );
  const statements = children(body, "Stmt");
  if (statements.length === 0)
    throw new StatementReadError(`<BkToCstmrStmt> on line ${body.line} holds no <Stmt>`);
  const accounts: StatementAccount[] = [];
  for (const stmt of statements) {
    const acct = child(stmt, "Acct");
    const name = textAt(acct, "Id", "IBAN") || textAt(acct, "Id", "Othr", "Id");
    const found: StatementAccount = { name, currency: textAt(acct, "Ccy"), rows: [], skipped: [] };
    for (const entry of children(stmt, "Ntry")) {
      if (++turns % TURNS_PER_STEP === 0) yield;
      const status = statusOf(entry);
      if (status === "PDNG") found.skipped.push({ line: entry.line, reason: "Pending" });
      else if (status !== "BOOK") found.skipped.push({ line: entry.line, reason: "Not booked" });
      else found.rows.push(...readEntry(entry, name));
    }
    if (!found.currency) found.currency = found.rows.find((r) => r.currency)?.currency ?? "";
    const same = accounts.find((a) => a.name === found.name && a.currency === found.currency);
    if (same) {
      same.rows.push(...found.rows);
      same.skipped.push(...found.skipped);
    } else accounts.push(found);
  }
  checkRowCount(accounts);
  return { format: "CAMT.053", accounts };
}

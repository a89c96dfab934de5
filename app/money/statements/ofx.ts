// OFX statements, 1.x (SGML: leaf elements need no closing tag) and 2.x (XML), and
// Quicken's QFX, which is OFX with an extra aggregate. Bank and card statements; each
// statement aggregate is one account. FITID is the bank's own id of a transaction.

import {
  AMOUNT_PROBLEM,
  checkMarkCount,
  checkRowCount,
  emptyRow,
  squeeze,
  StatementReadError,
  TURNS_PER_STEP,
  type StatementAccount,
  type StatementFile,
  type Steps,
} from "./statement-types";
import { qifAmount } from "./qif";

export interface OfxNode {
  name: string;
  line: number;
  /** A leaf's value; aggregates have none. */
  value: string | null;
  children: OfxNode[];
}

const ENTITY: Readonly<Record<string, string>> = {
  amp: "&",
  lt: "<",
  gt: ">",
  quot: '"',
  apos: "'",
  nbsp: " ",
};

function decode(text: string): string {
  if (!text.includes("&")) return text;
  return text.replace(/&(#\d+|[a-z]+);/gi, (whole, name: string) =>
    name.startsWith("#")
      ? String.fromCodePoint(Math.min(0x10ffff, Number(name.slice(1))))
      : (ENTITY[name.toLowerCase()] ?? whole),
  );
}

/** The element tree under <OFX>; the header lines before it are skipped. */
function* ofxTree(text: string): Steps<OfxNode> {
  const start = text.search(/<OFX>/i);
  if (start < 0) throw new StatementReadError("The file has no <OFX> element");
  let line = 1;
  // Lines are counted by jumping from one line feed to the next.
  let nextLf = text.indexOf("\n");
  const lineAt = (to: number) => {
    while (nextLf >= 0 && nextLf < to) {
      line++;
      nextLf = text.indexOf("\n", nextLf + 1);
    }
  };
  lineAt(start);
  const root: OfxNode = { name: "", line, value: null, children: [] };
  const stack: OfxNode[] = [root];
  const tag = /<(\/?)([A-Za-z0-9_.]+)[^>]*>|<!--[\s\S]*?-->/g;
  tag.lastIndex = start;
  let last = start;
  let leaf: OfxNode | null = null;
  let turns = 0;
  for (let m = tag.exec(text); m; m = tag.exec(text)) {
    if (++turns % TURNS_PER_STEP === 0) yield;
    lineAt(m.index);
    const between = m.index > last ? text.slice(last, m.index).trim() : "";
    if (leaf && between !== "") {
      leaf.value = decode(between);
    } else if (leaf) {
      // A tag followed by another tag is an aggregate that opens.
      stack.push(leaf);
    } else if (between !== "" && stack.length > 1) {
      throw new StatementReadError(`Text outside an element on line ${line}`);
    }
    leaf = null;
    last = m.index + m[0].length;
    lineAt(last);
    if (m[2] === undefined) continue;
    const name = m[2].toUpperCase();
    const top = stack[stack.length - 1] as OfxNode;
    if (m[1] === "/") {
      const lastChild = top.children[top.children.length - 1];
      if (lastChild && lastChild.value !== null && lastChild.name === name) continue; // XML-style closing of a leaf
      const at = stack.findIndex((n) => n.name === name);
      if (at <= 0) throw new StatementReadError(`Closing </${name}> on line ${line} has no opening tag`);
      if (at !== stack.length - 1) {
        throw new StatementReadError(
          `<${top.name}> opened on line ${top.line} is not closed before </${name}> on line ${line}`,
        );
      }
      stack.pop();
      if (name === "OFX") break;
      continue;
    }
    const node: OfxNode = { name, line, value: null, children: [] };
    top.children.push(node);
    leaf = node;
  }
  if (leaf) {
    const rest = text.slice(last).trim();
    // A last tag without a value is an aggregate the file ends inside.
    if (rest !== "") leaf.value = decode(rest);
    else stack.push(leaf);
  }
  if (stack.length > 1) {
    const open = stack[stack.length - 1] as OfxNode;
    throw new StatementReadError(`The file ends before </${open.name}> (opened on line ${open.line})`);
  }
  const ofx = root.children[0];
  if (!ofx || ofx.name !== "OFX") throw new StatementReadError("The file has no <OFX> element");
  return ofx;
}

function find(node: OfxNode | undefined, name: string): OfxNode | undefined {
  return node?.children.find((c) => c.name === name);
}

function value(node: OfxNode | undefined, ...path: string[]): string {
  let at = node;
  for (const name of path) at = find(at, name);
  return at?.value ?? "";
}

function findAll(node: OfxNode, names: ReadonlySet<string>, out: OfxNode[] = []): OfxNode[] {
  for (const c of node.children) {
    if (names.has(c.name)) out.push(c);
    else if (c.value === null) findAll(c, names, out);
  }
  return out;
}

const STATEMENTS = new Set(["STMTRS", "CCSTMTRS"]);

/** "20240112", "20240112120000.000[-5:EST]" → "2024-01-12", else "". */
function ofxDay(text: string): string {
  const m = /^(\d{4})(\d{2})(\d{2})/.exec(text.trim());
  return m ? `${m[1]}-${m[2]}-${m[3]}` : "";
}

/** Reads an OFX or QFX file's bank and card statements. */
export function* readOfx(text: string): Steps<StatementFile> {
  checkMarkCount(text, /<STMTTRN>/gi);
  const ofx = yield* ofxTree(text);
  let turns = 0;
  const accounts: StatementAccount[] = [];
  for (const stmt of findAll(ofx, STATEMENTS)) {
    const from = find(stmt, "BANKACCTFROM") ?? find(stmt, "CCACCTFROM");
    const name = value(from, "ACCTID");
    const account: StatementAccount = {
      name,
      currency: value(stmt, "CURDEF").toUpperCase(),
      rows: [],
      skipped: [],
    };
    for (const trn of find(stmt, "BANKTRANLIST")?.children.filter((c) => c.name === "STMTTRN") ?? []) {
      if (++turns % TURNS_PER_STEP === 0) yield;
      const row = emptyRow(trn.line);
      row.date = ofxDay(value(trn, "DTPOSTED")) || ofxDay(value(trn, "DTUSER"));
      if (row.date === "") row.problem = `<DTPOSTED> of the transaction on line ${trn.line} is not a date`;
      // Some banks write a decimal comma or thousands separators despite the format.
      const amount = qifAmount(value(trn, "TRNAMT"));
      if (!amount) row.problem ||= AMOUNT_PROBLEM;
      else {
        row.amount = amount.amount;
        row.negative = amount.negative;
      }
      row.currency = (value(trn, "CURRENCY", "CURSYM") || value(trn, "ORIGCURRENCY", "CURSYM")).toUpperCase();
      const name = squeeze(value(trn, "NAME") || value(trn, "PAYEE", "NAME"));
      const memo = squeeze(value(trn, "MEMO"));
      row.payee = name;
      row.title = name || memo || squeeze(value(trn, "TRNTYPE")) || "Bank transaction";
      row.memo = memo === row.title ? "" : memo;
      const fitid = value(trn, "FITID").trim();
      row.bankId = fitid === "" ? "" : `ofx:${account.name}:${fitid}`;
      account.rows.push(row);
    }
    accounts.push(account);
  }
  if (accounts.length === 0)
    throw new StatementReadError("The OFX file holds no bank or card statement (<STMTRS> or <CCSTMTRS>)");
  checkRowCount(accounts);
  return { format: "OFX", accounts };
}

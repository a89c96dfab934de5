// Statement files: reading a 1,000-row OFX, QIF, CAMT.053 and MT940 file (recognising the
// format, reading it) and a bank's CSV export (detecting its format, reading it with the
// detected layout), and reviewing it (laying it out as the review's table, building the
// review against a ledger of 200 records). Printed beside two
// baselines measured in the same run: JSON.parse of the rows' four fields written as JSON,
// and JSON.parse of a JSON text as long as the file holding every field it carries. Also
// the longest slice when the panel reads and reviews in slices of 25 ms, and the time to
// read a file of nearly 1 MB of each format, at once and in slices.
//
//   npx vitest run --config bench/csv-bank.vitest.config.ts bench/statement-files.bench.ts
import { it } from "vitest";
import { financeRowsOf } from "../app/money/accounts";
import { startBankReview } from "../app/money/csv/csv-bank-rows";
import { DEFAULT_BANK_OPTIONS } from "../app/money/csv/csv-bank-rows";
import { DEFAULT_CSV_SETTINGS } from "../app/money/csv/csv-columns";
import { detectCsvFormat, startDetection } from "../app/money/csv/csv-detect";
import { readBankRecords, readBankTable, startBankRecordsRead } from "../app/money/csv/csv-table";
import {
  readStatementText,
  recogniseFormat,
  startStatementRead,
  statementTable,
} from "../app/money/statements/statement-read";
import type { StatementFormat } from "../app/money/statements/statement-types";
import { transactionRows } from "../app/money/transactions";
import { freshState } from "./bench-kit";
import { moneyFixture } from "./money-fixture";

const RUNS = 15;
const WARM_UP = 5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
}

const collect = (globalThis as { gc?: () => void }).gc ?? (() => {});
function time(run: () => void): number {
  collect();
  const t0 = performance.now();
  run();
  return performance.now() - t0;
}

interface Row {
  day: number;
  cents: number;
  name: string;
  memo: string;
}

function rowsOf(n: number): Row[] {
  return Array.from({ length: n }, (_, i) => ({
    day: 1 + (i % 28),
    cents: (i % 3 === 0 ? 1 : -1) * (100 + ((i * 7919) % 99_900)),
    name: `Merchant ${i % 97} GmbH`,
    memo: `Purchase ${i} card 4321 reference ${100_000 + i}`,
  }));
}

const amount = (cents: number, comma = false) =>
  `${cents < 0 ? "-" : ""}${Math.floor(Math.abs(cents) / 100)}${comma ? "," : "."}${String(Math.abs(cents) % 100).padStart(2, "0")}`;
const dd = (d: number) => String(d).padStart(2, "0");

type Format = StatementFormat | "CSV";

const WRITERS: Record<Format, (rows: readonly Row[]) => string> = {
  OFX: (rows) =>
    `OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1<ACCTID>123</BANKACCTFROM><BANKTRANLIST>\n${rows
      .map(
        (r, i) =>
          `<STMTTRN>\n<TRNTYPE>${r.cents < 0 ? "DEBIT" : "CREDIT"}\n<DTPOSTED>202403${dd(r.day)}120000\n<TRNAMT>${amount(r.cents)}\n<FITID>F${i}\n<NAME>${r.name}\n<MEMO>${r.memo}\n</STMTTRN>`,
      )
      .join("\n")}\n</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n`,
  QIF: (rows) =>
    `!Type:Bank\n${rows.map((r) => `D${dd(r.day)}.03.2024\nT${amount(r.cents, true)}\nP${r.name}\nM${r.memo}\n^`).join("\n")}\n`,
  "CAMT.053": (rows) =>
    `<?xml version="1.0" encoding="UTF-8"?>\n<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02"><BkToCstmrStmt><Stmt><Acct><Id><IBAN>DE89370400440532013000</IBAN></Id><Ccy>EUR</Ccy></Acct>\n${rows
      .map(
        (r, i) =>
          `<Ntry><Amt Ccy="EUR">${amount(Math.abs(r.cents))}</Amt><CdtDbtInd>${r.cents < 0 ? "DBIT" : "CRDT"}</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2024-03-${dd(r.day)}</Dt></BookgDt><AcctSvcrRef>R${i}</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Cdtr><Nm>${r.name}</Nm></Cdtr></RltdPties><RmtInf><Ustrd>${r.memo}</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>`,
      )
      .join("\n")}\n</Stmt></BkToCstmrStmt></Document>\n`,
  MT940: (rows) =>
    `:20:STMT\n:25:DE89370400440532013000\n:28C:1/1\n:60F:C240301EUR0,00\n${rows
      .map(
        (r, i) =>
          `:61:2403${dd(r.day)}03${dd(r.day)}${r.cents < 0 ? "D" : "C"}${amount(Math.abs(r.cents), true)}NTRFNONREF//B${i}\n:86:166?00SEPA?20SVWZ+${r.memo}?32${r.name}`,
      )
      .join("\n")}\n:62F:C240331EUR0,00\n-\n`,
  // A German bank's export: an account line above the header, semicolons, day-first dates,
  // decimal commas, the counterparty and the purpose in columns of their own.
  CSV: (rows) =>
    `Konto;DE89370400440532013000\n\nBuchungstag;Valuta;Empfänger;Verwendungszweck;Betrag;Währung\n${rows
      .map(
        (r) => `${dd(r.day)}.03.2024;${dd(r.day)}.03.2024;${r.name};"${r.memo}";${amount(r.cents, true)};EUR`,
      )
      .join("\n")}\n`,
};

/** What reading a file gives the review: the table and the settings it is read with. */
interface Prepared {
  rows: string[][];
  lines: number[];
  problems?: string[];
  bankIds?: string[];
  map: ReturnType<typeof statementTable>["map"];
  settings: typeof DEFAULT_CSV_SETTINGS;
  options: typeof DEFAULT_BANK_OPTIONS;
}

// The CSV reader keeps the records of the last text it read; reading another text first
// makes every timed reading start from the bytes, as a newly chosen file does.
const forgetReadings = () => readBankRecords("x", ",");

/** Reads the text as the panel does: a statement by its reader, a CSV file by detection and the detected layout. */
function readFileText(format: Format, text: string): () => Prepared {
  if (format !== "CSV") {
    const file = readStatementText(text);
    if (!file) throw new Error(`${format} not recognised`);
    return () => {
      const found = statementTable(file, 0);
      return {
        rows: found.table.rows,
        lines: found.table.lines,
        problems: found.problems,
        bankIds: found.bankIds,
        map: found.map,
        settings: { ...DEFAULT_CSV_SETTINGS, dateFormat: found.dateFormat },
        options: DEFAULT_BANK_OPTIONS,
      };
    };
  }
  const found = detectCsvFormat(text);
  const table = readBankTable(text, found.settings.separator, found.options.layout);
  return () => ({
    rows: table.rows,
    lines: table.lines,
    ...(table.problems ? { problems: table.problems } : {}),
    map: found.map,
    settings: found.settings,
    options: found.options,
  });
}

/** The panel's sliced reading of the text, one piece after the other. */
function slicedReads(format: Format, text: string): { step: (more: () => boolean) => unknown }[] {
  if (format !== "CSV") return [startStatementRead(text, recogniseFormat(text) as StatementFormat)];
  forgetReadings();
  return [startDetection(text), startBankRecordsRead(text, ";")];
}

/** Runs the work in slices of at most `budget` ms, as the panel does; answers the longest slice. */
function longestSlice<T>(work: { step: (more: () => boolean) => T | null }, budget = 25): number {
  let longest = 0;
  for (;;) {
    const t0 = performance.now();
    const done = work.step(() => performance.now() - t0 < budget);
    longest = Math.max(longest, performance.now() - t0);
    if (done !== null) return longest;
  }
}

/** The rows as JSON with every field the file carries, the memos padded until the text is `length` long. */
function jsonOfLength(rows: readonly Row[], length: number): string {
  const write = (pad: number) =>
    JSON.stringify(
      rows.map((r, i) => ({
        date: `2024-03-${dd(r.day)}`,
        amount: amount(r.cents),
        currency: "EUR",
        type: r.cents < 0 ? "DEBIT" : "CREDIT",
        id: `F${i}`,
        name: r.name,
        memo: `${r.memo}${" ".repeat(pad)}`,
      })),
    );
  const pad = Math.max(0, Math.floor((length - write(0).length) / rows.length));
  return write(pad);
}

it("statement files: read, lay out and review 1,000 rows of each format", () => {
  const state = freshState(JSON.stringify(moneyFixture(200)));
  const ledger = transactionRows(state);
  const finance = financeRowsOf(state);
  const rows = rowsOf(1000);
  let ids = 0;
  const newId = () => `00000000-0000-4000-8000-${String(++ids).padStart(12, "0")}`;
  const review = (prepare: () => Prepared) => startBankReview({ ...prepare(), ledger, finance, newId });
  const lines = [
    "format      bytes   read ms  review ms  total ms   JSON rows ms  ratio   JSON same bytes ms  ratio   valid  longest slice ms   ~1 MB: bytes  read ms  longest slice ms",
  ];
  for (const format of Object.keys(WRITERS) as Format[]) {
    const text = WRITERS[format](rows);
    const json = JSON.stringify(
      rows.map((r) => ({
        date: `2024-03-${dd(r.day)}`,
        amount: amount(r.cents),
        title: r.name,
        memo: r.memo,
      })),
    );
    const sameBytes = jsonOfLength(rows, text.length);
    const baseline: number[] = [];
    const baselineBytes: number[] = [];
    const reads: number[] = [];
    const reviews: number[] = [];
    let valid = 0;
    for (let i = 0; i < WARM_UP + RUNS; i++) {
      const b = time(() => JSON.parse(json));
      const bb = time(() => JSON.parse(sameBytes));
      forgetReadings();
      let read: () => Prepared = () => {
        throw new Error("not read");
      };
      const r = time(() => {
        read = readFileText(format, text);
      });
      const v = time(() => {
        valid =
          review(read)
            .step(() => true)
            ?.filter((row) => row.entry).length ?? 0;
      });
      if (i < WARM_UP) continue;
      baseline.push(b);
      baselineBytes.push(bb);
      reads.push(r);
      reviews.push(v);
    }
    const totals = reads.map((r, i) => r + (reviews[i] as number));
    const slice = Math.max(
      ...slicedReads(format, text).map((work) => longestSlice(work)),
      longestSlice(review(readFileText(format, text))),
    );
    // Nearly 1 MB within the limit: 1,000 rows with long purposes (and a longer file is refused at once).
    const pad = Math.floor((990_000 - text.length) / 1000 / 10);
    const big = WRITERS[format](
      rowsOf(1000).map((row) => ({ ...row, memo: `${row.memo}${" purpose".repeat(pad)}` })),
    );
    const read = median(
      Array.from({ length: RUNS }, () => {
        forgetReadings();
        return time(() => readFileText(format, big));
      }),
    );
    const bigSlice = Math.max(
      ...Array.from({ length: 5 }, () =>
        Math.max(...slicedReads(format, big).map((work) => longestSlice(work))),
      ),
    );
    const t = median(totals);
    const b = median(baseline);
    const bb = median(baselineBytes);
    const f = (n: number, w: number) => n.toFixed(2).padStart(w);
    lines.push(
      `${format.padEnd(9)} ${String(text.length).padStart(7)}  ${f(median(reads), 8)}  ${f(median(reviews), 9)}  ${f(t, 8)}   ${f(b, 12)}  ${f(t / b, 5)}   ${f(bb, 18)}  ${f(t / bb, 5)}   ${String(valid).padStart(5)}  ${f(slice, 16)}   ${String(big.length).padStart(12)}  ${f(read, 7)}  ${f(bigSlice, 16)}`,
    );
  }
  console.log(lines.join("\n"));
});

// Statement files other than CSV: reading a 1,000-row OFX, QIF, CAMT.053 and MT940 file
// (recognising the format, reading it, laying it out as the review's table) and building
// the review against a ledger of 200 records. Printed beside a baseline measured in the
// same run: JSON.parse of the same rows written as JSON. Also the time to read a file of
// nearly 1 MB of each format, which the panel does in one task.
//
//   npx vitest run --config bench/csv-bank.vitest.config.ts bench/statement-files.bench.ts
import { it } from "vitest";
import { financeRowsOf } from "../app/money/accounts";
import { startBankReview } from "../app/money/csv/csv-bank-rows";
import { DEFAULT_BANK_OPTIONS } from "../app/money/csv/csv-bank-rows";
import { DEFAULT_CSV_SETTINGS } from "../app/money/csv/csv-columns";
import { readStatementText, statementTable } from "../app/money/statements/statement-read";
import type { StatementFormat } from "../app/money/statements/statement-types";
import { transactionRows } from "../app/money/transactions";
import { freshState } from "./bench-kit";
import { moneyFixture } from "./money-fixture";

const RUNS = 9;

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

const WRITERS: Record<StatementFormat, (rows: readonly Row[]) => string> = {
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
};

it("statement files: read, lay out and review 1,000 rows of each format", () => {
  const state = freshState(JSON.stringify(moneyFixture(200)));
  const ledger = transactionRows(state);
  const finance = financeRowsOf(state);
  const rows = rowsOf(1000);
  let ids = 0;
  const newId = () => `00000000-0000-4000-8000-${String(++ids).padStart(12, "0")}`;
  const lines = [
    "format      bytes   read+review ms   JSON.parse ms   ratio   valid   ~1 MB file: bytes   read ms",
  ];
  for (const format of Object.keys(WRITERS) as StatementFormat[]) {
    const text = WRITERS[format](rows);
    const json = JSON.stringify(
      rows.map((r) => ({
        date: `2024-03-${dd(r.day)}`,
        amount: amount(r.cents),
        title: r.name,
        memo: r.memo,
      })),
    );
    const baseline: number[] = [];
    const runs: number[] = [];
    let valid = 0;
    for (let i = 0; i < RUNS; i++) {
      baseline.push(time(() => JSON.parse(json)));
      runs.push(
        time(() => {
          const file = readStatementText(text);
          if (!file) throw new Error(`${format} not recognised`);
          const found = statementTable(file, 0);
          const review = startBankReview({
            rows: found.table.rows,
            lines: found.table.lines,
            problems: found.problems,
            bankIds: found.bankIds,
            map: found.map,
            settings: { ...DEFAULT_CSV_SETTINGS, dateFormat: found.dateFormat },
            options: DEFAULT_BANK_OPTIONS,
            ledger,
            finance,
            newId,
          }).step(() => true);
          valid = review?.filter((r) => r.entry).length ?? 0;
        }),
      );
    }
    // Nearly 1 MB within the limit: 1,000 rows with long purposes (and a longer file is refused at once).
    const pad = Math.floor((990_000 - text.length) / 1000 / 10);
    const big = WRITERS[format](
      rowsOf(1000).map((row) => ({ ...row, memo: `${row.memo}${" purpose".repeat(pad)}` })),
    );
    const read = median(Array.from({ length: RUNS }, () => time(() => readStatementText(big))));
    const r = median(runs);
    const b = median(baseline);
    lines.push(
      `${format.padEnd(9)} ${String(text.length).padStart(7)}   ${r.toFixed(2).padStart(14)}   ${b.toFixed(2).padStart(13)}   ${(r / b).toFixed(2).padStart(5)}   ${String(valid).padStart(5)}   ${String(big.length).padStart(17)}   ${read.toFixed(2).padStart(7)}`,
    );
  }
  console.log(lines.join("\n"));
});

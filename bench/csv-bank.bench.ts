// CSV review of a bank's statement: decoding the bytes, detecting the format,
// reading with the detected layout and building the review of 1,000 rows against
// the ledger, at 200 and 20,000 records. Printed beside a baseline measured in the
// same run: JSON.parse of every stored details text of the same vault.
//
//   npx vitest run --config bench/csv-bank.vitest.config.ts
import { it } from "vitest";
import { financeRowsOf } from "../app/money/accounts";
import { buildBankReview } from "../app/money/csv/csv-bank-rows";
import { detectCsvFormat } from "../app/money/csv/csv-detect";
import { decodeCsvBytes, detectEncoding } from "../app/money/csv/csv-encoding";
import { readBankTable } from "../app/money/csv/csv-table";
import { transactionRows, type TransactionRow } from "../app/money/transactions";
import type { VaultState } from "../app/store/types";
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

/** 1,000 rows as a German bank writes them, one in ten repeating a stored EUR transaction. */
function bankStatement(rows: readonly TransactionRow[]): Uint8Array {
  const stored = rows.filter(
    (r) => r.details.currency === "EUR" && r.details.entryType !== "Budget" && !r.details.splits,
  );
  const lines = [
    "Kontoinhaber;Mara Novak",
    "Konto;DE44 5001 0517 5407 3249 31",
    "Zeitraum;2026",
    "Buchungstag;Verwendungszweck;Zahlungsempfänger;Betrag",
  ];
  for (let i = 0; i < 1000; i++) {
    const base = stored[(i * 7919) % stored.length] as TransactionRow;
    const [y, m, d] = (
      i % 10 === 0 ? base.details.date : `2027-01-${String(1 + (i % 28)).padStart(2, "0")}`
    ).split("-");
    const cents = Math.round(Number(base.details.amount) * 100);
    const amount = `${base.details.entryType === "Expense" ? "-" : ""}${Math.floor(cents / 100).toLocaleString("de-DE")},${String(cents % 100).padStart(2, "0")}`;
    const title = (base.record.title || "Zahlung").replace(/[;"\n]/g, " ");
    lines.push(`${d}.${m}.${y};${title};${base.details.payee.replace(/[;"\n]/g, " ")};${amount}`);
  }
  // Windows-1252: every character here is Latin-1.
  return Uint8Array.from(Array.from(lines.join("\r\n"), (c) => c.charCodeAt(0) & 0xff));
}

let ids = 0;
const newId = () => `00000000-0000-4000-8000-${String(++ids).padStart(12, "0")}`;

function review(state: VaultState, bytes: Uint8Array) {
  const encoding = detectEncoding(bytes);
  const text = decodeCsvBytes(bytes, encoding);
  const found = detectCsvFormat(text, encoding);
  const table = readBankTable(text, found.settings.separator, found.options.layout);
  return buildBankReview({
    rows: table.rows,
    lines: table.lines,
    map: found.map,
    settings: found.settings,
    options: found.options,
    ledger: transactionRows(state),
    finance: financeRowsOf(state),
    newId,
  });
}

function measure(size: number) {
  const text = JSON.stringify(moneyFixture(size));
  const bytes = bankStatement(transactionRows(freshState(text)));
  const baseline: number[] = [];
  const runs: number[] = [];
  let valid = 0;
  for (let i = 0; i < RUNS; i++) {
    const state = freshState(text);
    transactionRows(state);
    financeRowsOf(state);
    baseline.push(
      time(() => {
        for (const record of state.recs.values()) {
          for (const p of record.body?.properties ?? [])
            if (p.id === "vanta-product-details") JSON.parse(p.value as string);
        }
      }),
    );
    runs.push(time(() => (valid = review(state, bytes).filter((r) => r.entry).length)));
  }
  return { baseline: median(baseline), review: median(runs), valid };
}

it("bank CSV: decode, detect, read and review 1,000 rows", () => {
  measure(200);
  const small = measure(200);
  const large = measure(20_000);
  const f = (ms: number) => ms.toFixed(2).padStart(8);
  console.log(
    [
      "bank CSV review, 1,000 rows        records   review ms   JSON.parse ms   ratio   valid rows",
      `                                     ${String(200).padStart(6)}  ${f(small.review)}  ${f(small.baseline)}      ${(small.review / small.baseline).toFixed(2).padStart(6)}   ${small.valid}`,
      `                                     ${String(20_000).padStart(6)}  ${f(large.review)}  ${f(large.baseline)}      ${(large.review / large.baseline).toFixed(2).padStart(6)}   ${large.valid}`,
    ].join("\n"),
  );
});

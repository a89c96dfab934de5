// Forecast and CSV benchmark: the cash-flow forecast over 365 days, the six-month
// series, and the review of a 1,000-row CSV statement (read, map, convert,
// duplicate hashes, rule and last-used suggestions) against the vault, on 5,000-
// and 20,000-record vaults. Each figure is the median of several runs, printed
// beside a baseline measured in the same run (JSON.parse of every stored details
// text) and with its 5k -> 20k growth.
//
//   npx vitest run --config bench/money-forecast.vitest.config.ts
import { it } from "vitest";
import type { VaultState } from "../app/store/types";
import { accountRows, financeRowsOf } from "../app/money/accounts";
import { DEFAULT_CSV_SETTINGS, guessColumnMap } from "../app/money/csv/csv-columns";
import { readCsvTable } from "../app/money/csv/csv-reader";
import { buildReview } from "../app/money/csv/csv-review";
import { exportCsv } from "../app/money/csv/csv-export";
import { forecastEvents } from "../app/money/forecast";
import { sixMonthSeries } from "../app/money/figures";
import { transactionRows, type TransactionRow } from "../app/money/transactions";
import { moneyFixture } from "./money-fixture";
import { changedState, freshState } from "./bench-kit";

const RUNS = 9;
const TODAY = "2026-06-15";
const HORIZON = "2027-06-15";
const MONTH = "2026-06";

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
}

/** A 1,000-row statement: one row in ten repeats a stored EUR transaction, the rest are new. */
function statement(rows: readonly TransactionRow[]): string {
  const stored = rows.filter(
    (r) => r.details.currency === "EUR" && r.details.entryType !== "Budget" && !r.details.splits,
  );
  const picked: TransactionRow[] = [];
  for (let i = 0; i < 1000; i++) {
    const base = stored[(i * 7919) % stored.length] as TransactionRow;
    if (i % 10 === 0) picked.push(base);
    else
      picked.push({
        ...base,
        details: { ...base.details, date: `2027-01-${String(1 + (i % 28)).padStart(2, "0")}` },
      });
  }
  return exportCsv(picked);
}

let ids = 0;
const newId = () => `00000000-0000-4000-8000-${String(++ids).padStart(12, "0")}`;

type Scenario = (state: VaultState, csv: string) => unknown;

const scenarios: [string, Scenario][] = [
  [
    "forecastEvents, 365 days",
    (s) => {
      const finance = financeRowsOf(s);
      return forecastEvents(
        accountRows(finance),
        transactionRows(s),
        finance,
        s.recs.values(),
        TODAY,
        HORIZON,
      );
    },
  ],
  ["sixMonthSeries", (s) => sixMonthSeries(transactionRows(s), MONTH, "EUR")],
  [
    "CSV review, 1,000 rows",
    (s, csv) => {
      const { rows, lines } = readCsvTable(csv, ",");
      return buildReview({
        rows,
        lines,
        map: guessColumnMap(rows[0] as string[]),
        settings: DEFAULT_CSV_SETTINGS,
        ledger: transactionRows(s),
        finance: financeRowsOf(s),
        newId,
      });
    },
  ],
];

const collect = (globalThis as { gc?: () => void }).gc ?? (() => {});

function time(run: () => void): number {
  collect();
  const t0 = performance.now();
  run();
  return performance.now() - t0;
}

function measure(size: number) {
  const text = JSON.stringify(moneyFixture(size));
  const csv = statement(transactionRows(freshState(text)));
  const baseline: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const state = freshState(text);
    baseline.push(
      time(() => {
        for (const record of state.recs.values()) {
          for (const p of record.body?.properties ?? [])
            if (p.id === "vanta-product-details") JSON.parse(p.value as string);
        }
      }),
    );
  }
  const cold = new Map<string, number>();
  const warm = new Map<string, number>();
  for (const [name, scenario] of scenarios) {
    const coldRuns: number[] = [];
    const warmRuns: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      const state = freshState(text);
      // The rows are built inside the figure: after opening, the user waits for them too.
      coldRuns.push(
        time(() => {
          transactionRows(state);
          financeRowsOf(state);
          scenario(state, csv);
        }),
      );
      // One edit of an amount: a new state sharing every record but one; its rows are
      // brought up to date inside the figure.
      const next = changedState(state, i);
      warmRuns.push(
        time(() => {
          transactionRows(next);
          financeRowsOf(next);
          scenario(next, csv);
        }),
      );
    }
    cold.set(name, median(coldRuns));
    warm.set(name, median(warmRuns));
  }
  return { baseline: median(baseline), cold, warm };
}

it("ledger B: forecast, six-month series, CSV review", () => {
  // Warm the JIT once so the first size is not penalised.
  measure(1000);
  const small = measure(5000);
  const large = measure(20_000);
  const f = (ms: number) => ms.toFixed(2).padStart(8);
  const lines = [
    `baseline (JSON.parse of every details text): 5k ${f(small.baseline)} ms   20k ${f(large.baseline)} ms`,
    "",
    "scenario (rows already built)             5k ms    20k ms  growth  x baseline(20k)",
  ];
  for (const [label, pick] of [
    ["first time after opening the vault", "cold"],
    ["after one edit (the view shown before)", "warm"],
  ] as const) {
    lines.push(`-- ${label}`);
    for (const [name] of scenarios) {
      const a = small[pick].get(name)!;
      const b = large[pick].get(name)!;
      lines.push(
        `${name.padEnd(38)} ${f(a)}  ${f(b)}  ${(b / a).toFixed(2).padStart(6)}  ${(b / large.baseline).toFixed(2).padStart(8)}`,
      );
    }
  }
  lines.push("", "target: each <= 16 ms at 20k; linear growth is 4.00 from 5k to 20k");
  console.log(lines.join("\n"));
}, 300_000);

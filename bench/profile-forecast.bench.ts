// Profiling aid: forecastEvents over 365 days and the CSV review of 1,000 rows after one edit,
// on the 20,000-record money fixture (fastest CPU time of 20 runs).
//
//   npx vitest run --config bench/profile.vitest.config.ts bench/profile-forecast.bench.ts
import { it } from "vitest";
import { makeState } from "../app/store/records/state";
import type { VaultRecord } from "../app/store/types";
import { accountRows, financeRowsOf } from "../app/money/accounts";
import { DEFAULT_CSV_SETTINGS, guessColumnMap } from "../app/money/csv/csv-columns";
import { readCsvTable } from "../app/money/csv/csv-reader";
import { buildReview } from "../app/money/csv/csv-review";
import { exportCsv } from "../app/money/csv/csv-export";
import { forecastEvents } from "../app/money/forecast";
import { transactionRows, type TransactionRow } from "../app/money/transactions";
import { moneyFixture } from "./money-fixture";
import { bestCpuMs, changedState } from "./bench-kit";

it("forecast and review after an edit", () => {
  const c = JSON.parse(JSON.stringify(moneyFixture(20_000))) as {
    recs: VaultRecord[];
    bodies: [string, string][];
  };
  let state = makeState(c.recs, c.bodies, 0);
  const stored = transactionRows(state).filter(
    (r) => r.details.currency === "EUR" && r.details.entryType !== "Budget" && !r.details.splits,
  );
  const picked: TransactionRow[] = [];
  for (let i = 0; i < 1000; i++) {
    const base = stored[(i * 7919) % stored.length] as TransactionRow;
    picked.push(
      i % 10 === 0
        ? base
        : { ...base, details: { ...base.details, date: `2027-01-${String(1 + (i % 28)).padStart(2, "0")}` } },
    );
  }
  const csv = exportCsv(picked);
  let ids = 0;
  const best = { forecast: Infinity, review: Infinity, visit: Infinity };
  for (let i = 0; i < 20; i++) {
    state = changedState(state, i);
    const s = state;
    transactionRows(s);
    financeRowsOf(s);
    best.visit = Math.min(
      best.visit,
      bestCpuMs(() => {
        let n = 0;
        for (const r of s.recs.values()) if (r.body) n++;
        return n;
      }),
    );
    best.forecast = Math.min(
      best.forecast,
      bestCpuMs(() => {
        const finance = financeRowsOf(s);
        forecastEvents(
          accountRows(finance),
          transactionRows(s),
          finance,
          s.recs.values(),
          "2026-06-15",
          "2027-06-15",
        );
      }),
    );
    best.review = Math.min(
      best.review,
      bestCpuMs(() => {
        const { rows, lines } = readCsvTable(csv, ",");
        buildReview({
          rows,
          lines,
          map: guessColumnMap(rows[0] as string[]),
          settings: DEFAULT_CSV_SETTINGS,
          ledger: transactionRows(s),
          finance: financeRowsOf(s),
          newId: () => `00000000-0000-4000-8000-${String(++ids).padStart(12, "0")}`,
        });
      }),
    );
  }
  console.log(
    `visit ${best.visit.toFixed(2)} ms, forecast ${best.forecast.toFixed(2)} ms, review ${best.review.toFixed(2)} ms`,
  );
});

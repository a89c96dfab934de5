// Money views benchmark: transaction rows, the list filter and sort (one month and
// all dates), and budget envelopes, on 5,000- and 20,000-record vaults from two
// generators: the store's vault generator (one year of transactions in four
// folders) and the money fixture (three years with accounts, transfers, rates,
// rollover policies, rules and recurring entries).
//
// Two situations: a freshly opened vault (no record object seen before, so every
// details text is parsed and checked) and the state after one edit (one record
// object new, the rest shared with the previous state). Each figure is printed
// beside baselines measured in the same run (A: JSON.parse of every stored details
// text; B: visiting every record once; C: one plain sort of all rows by date) and
// with its 5k -> 20k growth. The machines are shared and oversubscribed, so each
// figure is the process CPU time of the fastest of its runs.
//
//   npx vitest run --config bench/money-views.vitest.config.ts
import { it } from "vitest";
import type { VaultState } from "../app/store/types";
import { financeRowsOf } from "../app/money/accounts";
import { budgetEnvelopes } from "../app/money/budgets";
import { filterTransactions } from "../app/money/figures";
import type { ListFilter } from "../app/money/figures";
import { transactionRows } from "../app/money/transactions";
import { moneyFixture } from "./money-fixture";
import { generateVault, generatedMonth } from "./vault-generator";
import { clock } from "../app/dates/clock";
import { changedState, freshState } from "./bench-kit";

const COLD_RUNS = 7;
const WARM_RUNS = 30;

interface Source {
  name: string;
  month: string;
  text: (records: number) => string;
}

const sources: Source[] = [
  {
    name: "store vault generator",
    month: generatedMonth(clock.today, 6),
    text: (records) => JSON.stringify(generateVault({ records, seed: 1 })),
  },
  { name: "money fixture", month: "2025-06", text: (records) => JSON.stringify(moneyFixture(records)) },
];

function fastest(values: number[]): number {
  return Math.min(...values);
}

function filter(month: string, period: "month" | "all"): ListFilter {
  return {
    month,
    currency: "EUR",
    period,
    type: "Expense",
    category: "",
    account: "",
    tag: "",
    query: "",
    sort: "date",
  };
}

type Scenario = (state: VaultState) => void;

function scenarios(month: string): [string, Scenario][] {
  return [
    ["rows", (s) => void transactionRows(s)],
    [
      "rows + filter + sort (month)",
      (s) => void filterTransactions(transactionRows(s), filter(month, "month")),
    ],
    [
      "rows + filter + sort (all dates)",
      (s) => void filterTransactions(transactionRows(s), filter(month, "all")),
    ],
    [
      "rows + budgetEnvelopes",
      (s) => void budgetEnvelopes(transactionRows(s), financeRowsOf(s), month, "EUR"),
    ],
  ];
}

const collect = (globalThis as { gc?: () => void }).gc ?? (() => {});

/**
 * CPU time of one run in milliseconds. On an oversubscribed machine the wall
 * clock of anything longer than a scheduler slice grows with the other
 * processes' load; the process's own CPU time much less so.
 */
function time(run: () => void): number {
  const before = process.cpuUsage();
  run();
  const used = process.cpuUsage(before);
  return (used.user + used.system) / 1000;
}

function measure(source: Source, size: number) {
  const text = source.text(size);
  // Opened vault: garbage of the previous run is collected first, so it is not
  // charged to the next one.
  const parse: number[] = [];
  for (let i = 0; i < COLD_RUNS; i++) {
    const state = freshState(text);
    collect();
    parse.push(
      time(() => {
        for (const record of state.recs.values()) {
          for (const p of record.body?.properties ?? [])
            if (p.id === "vanta-product-details") JSON.parse(p.value as string);
        }
      }),
    );
  }
  // After an edit: the least any view must do is visit every record once; the
  // machine's caches make even that grow faster than the record count.
  let edited = freshState(text);
  const allRows = transactionRows(edited);
  const visit: number[] = [];
  const sort: number[] = [];
  for (let i = 0; i < WARM_RUNS; i++) {
    edited = changedState(edited, i);
    const s = edited;
    visit.push(
      time(() => {
        let n = 0;
        for (const r of s.recs.values()) if (r.body && s.bodies.get(r.id) !== undefined) n++;
        return n;
      }),
    );
    sort.push(
      time(
        () =>
          void [...allRows].sort((a, b) =>
            a.details.date < b.details.date ? 1 : a.details.date > b.details.date ? -1 : 0,
          ),
      ),
    );
  }
  const cold = new Map<string, number>();
  const warm = new Map<string, number>();
  for (const [name, scenario] of scenarios(source.month)) {
    const coldRuns: number[] = [];
    for (let i = 0; i < COLD_RUNS; i++) {
      const state = freshState(text);
      collect();
      coldRuns.push(time(() => scenario(state)));
    }
    const warmRuns: number[] = [];
    let state = freshState(text);
    scenario(state);
    collect();
    for (let i = 0; i < WARM_RUNS; i++) {
      state = changedState(state, i);
      const next = state;
      warmRuns.push(time(() => scenario(next)));
    }
    cold.set(name, fastest(coldRuns));
    warm.set(name, fastest(warmRuns));
  }
  return { parse: fastest(parse), visit: fastest(visit), sort: fastest(sort), cold, warm };
}

it("money views: rows, filter and sort, envelopes", () => {
  const f = (ms: number) => ms.toFixed(2).padStart(8);
  const lines: string[] = [];
  // Warm the JIT once so the first size is not penalised.
  measure(sources[1]!, 1000);
  for (const source of sources) {
    const small = measure(source, 5000);
    const large = measure(source, 20_000);
    const growth = (a: number, b: number) => `${(b / a).toFixed(2)}x`;
    lines.push(
      `== ${source.name} (month ${source.month}, EUR)`,
      `baseline A, JSON.parse of every details text: 5k ${f(small.parse)} ms  20k ${f(large.parse)} ms  growth ${growth(small.parse, large.parse)}`,
      `baseline B, visit every record once:          5k ${f(small.visit)} ms  20k ${f(large.visit)} ms  growth ${growth(small.visit, large.visit)}`,
      `baseline C, one plain sort of rows by date:   5k ${f(small.sort)} ms  20k ${f(large.sort)} ms  growth ${growth(small.sort, large.sort)}`,
      "scenario                                   5k ms    20k ms  growth  x baseline(20k)",
    );
    for (const [label, pick, base] of [
      ["opened vault (no record seen before), x baseline A", "cold", large.parse],
      ["after one edit (one record new), x baseline B", "warm", large.visit],
    ] as const) {
      lines.push(`-- ${label}`);
      for (const [name] of scenarios(source.month)) {
        const a = small[pick].get(name)!;
        const b = large[pick].get(name)!;
        lines.push(
          `${name.padEnd(38)} ${f(a)}  ${f(b)}  ${(b / a).toFixed(2).padStart(6)}  ${(b / base).toFixed(2).padStart(8)}`,
        );
      }
    }
    lines.push("");
  }
  lines.push(
    `garbage collected before each opened-vault run: ${typeof (globalThis as { gc?: unknown }).gc === "function" ? "yes" : "no"}`,
  );
  lines.push("target: each view <= 16 ms at 20k after an edit; linear growth is 4.00 from 5k to 20k");
  console.log(lines.join("\n"));
}, 600_000);

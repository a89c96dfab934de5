// Money views benchmark: transaction rows, list filter and sort (one month and
// all dates), and budget envelopes, on 5,000- and 20,000-record vaults. Each
// figure is the best of several runs, printed beside a baseline measured in the
// same run (JSON.parse of every stored details text) and with its 5k -> 20k growth.
// The machines are shared and noisy, so each figure is the fastest of its runs:
// contention only ever adds time.
//
//   npx vitest run --config bench/money-a.vitest.config.ts
import { it } from 'vitest';
import { applyChanges, makeState } from '../app/store/state';
import type { VaultRecord, VaultState } from '../app/store/types';
import { financeRowsOf } from '../app/money/accounts';
import { budgetEnvelopes } from '../app/money/budgets';
import { filterTransactions } from '../app/money/figures';
import type { ListFilter } from '../app/money/figures';
import { transactionRows } from '../app/money/transactions';
import { moneyFixture } from './money-a-fixture';

const RUNS = 9;
const MONTH = '2025-06';

function fastest(values: number[]): number {
  return Math.min(...values);
}

function filter(period: 'month' | 'all'): ListFilter {
  return { month: MONTH, currency: 'EUR', period, type: 'Expense', category: '', account: '', tag: '', query: '', sort: 'date' };
}

/** A fresh state built from the serialised fixture: no record object has been seen before. */
function freshState(text: string): VaultState {
  const content = JSON.parse(text) as { recs: VaultRecord[]; bodies: [string, string][] };
  return makeState(content.recs, content.bodies, 0);
}

/** The state after one edit: every record object shared but the edited one. */
function changedState(state: VaultState, n: number): VaultState {
  const victim = [...state.recs.values()].find((r) => (r.body?.properties ?? []).some((p) => p.id === 'vanta-product-details'))!;
  const after = { ...victim, updated: `2026-12-01T10:00:${String(n % 60).padStart(2, '0')}` };
  return applyChanges(state, [{ kind: 'rec', id: victim.id, before: victim, after }]);
}

type Scenario = (state: VaultState) => void;

const scenarios: [string, Scenario][] = [
  ['rows', (s) => void transactionRows(s)],
  ['rows + filter + sort (month)', (s) => void filterTransactions(transactionRows(s), filter('month'))],
  ['rows + filter + sort (all dates)', (s) => void filterTransactions(transactionRows(s), filter('all'))],
  ['rows + budgetEnvelopes', (s) => void budgetEnvelopes(transactionRows(s), financeRowsOf(s), MONTH, 'EUR')],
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
  const baseline: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const state = freshState(text);
    baseline.push(
      time(() => {
        for (const record of state.recs.values()) {
          for (const p of record.body?.properties ?? []) if (p.id === 'vanta-product-details') JSON.parse(p.value as string);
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
      coldRuns.push(time(() => scenario(state)));
      const next = changedState(state, i);
      warmRuns.push(time(() => scenario(next)));
    }
    cold.set(name, fastest(coldRuns));
    warm.set(name, fastest(warmRuns));
  }
  return { baseline: fastest(baseline), cold, warm };
}

it('money views: rows, filter and sort, envelopes', () => {
  // Warm the JIT once so the first size is not penalised.
  measure(1000);
  const small = measure(5000);
  const large = measure(20_000);
  const f = (ms: number) => ms.toFixed(2).padStart(8);
  const lines = [
    `baseline (JSON.parse of every details text): 5k ${f(small.baseline)} ms   20k ${f(large.baseline)} ms`,
    '',
    'scenario                                   5k ms    20k ms  growth  x baseline(20k)',
  ];
  for (const [label, pick] of [
    ['opened vault (no record seen before)', 'cold'],
    ['after one edit (one record new)', 'warm'],
  ] as const) {
    lines.push(`-- ${label}`);
    for (const [name] of scenarios) {
      const a = small[pick].get(name)!;
      const b = large[pick].get(name)!;
      lines.push(`${name.padEnd(38)} ${f(a)}  ${f(b)}  ${(b / a).toFixed(2).padStart(6)}  ${(b / large.baseline).toFixed(2).padStart(8)}`);
    }
  }
  lines.push('', 'target: each view <= 16 ms at 20k after an edit; linear growth is 4.00 from 5k to 20k');
  console.log(lines.join('\n'));
}, 300_000);

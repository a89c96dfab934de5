// Profiling aid: the list filter and sort, and budget envelopes, alone (rows already built) on the 20,000-record
// money fixture, beside building the rows after one edit (fastest CPU time).
//
//   npx vitest run --config bench/profile.vitest.config.ts bench/profile-list.bench.ts
import { it } from "vitest";
import { makeState } from "../app/store/records/state";
import type { VaultRecord } from "../app/store/types";
import { filterTransactions, sortByDateNewest, type ListFilter } from "../app/money/figures";
import { transactionRows, allocationsOf } from "../app/money/transactions";
import { budgetEnvelopes } from "../app/money/budgets";
import { financeRowsOf } from "../app/money/accounts";
import { moneyFixture } from "./money-fixture";
import { bestCpuMs } from "./bench-kit";

const cpu = (run: () => void) => bestCpuMs(run, 30);

it("list filter and sort", () => {
  const content = JSON.parse(JSON.stringify(moneyFixture(20_000))) as {
    recs: VaultRecord[];
    bodies: [string, string][];
  };
  const state = makeState(content.recs, content.bodies, 0);
  const rows = transactionRows(state);
  const filter = (period: "month" | "all"): ListFilter => ({
    month: "2025-06",
    currency: "EUR",
    period,
    type: "Expense",
    category: "",
    account: "",
    tag: "",
    query: "",
    sort: "date",
  });
  const byDate = (a: (typeof rows)[number], b: (typeof rows)[number]) =>
    a.details.date < b.details.date ? 1 : a.details.date > b.details.date ? -1 : 0;
  console.log(
    [
      `${rows.length} rows`,
      `filter + sort, all dates  ${cpu(() => void filterTransactions(rows, filter("all"))).toFixed(2)} ms`,
      `filter + sort, one month  ${cpu(() => void filterTransactions(rows, filter("month"))).toFixed(2)} ms`,
      `filter only, all dates    ${cpu(() => void rows.filter((r) => r.details.currency === "EUR" && r.details.entryType === "Expense")).toFixed(2)} ms`,
      `sortByDateNewest of those ${cpu(() => void sortByDateNewest(rows.filter((r) => r.details.currency === "EUR" && r.details.entryType === "Expense"))).toFixed(2)} ms (with the filter)`,
      `plain sort of all rows    ${cpu(() => void [...rows].sort(byDate)).toFixed(2)} ms`,
      `budgetEnvelopes           ${cpu(() => void budgetEnvelopes(rows, financeRowsOf(state), "2025-06", "EUR")).toFixed(2)} ms`,
      `allocationsOf of each row ${cpu(() => {
        for (const r of rows) allocationsOf(r.details);
      }).toFixed(2)} ms`,
      `copy of all rows          ${cpu(() => void rows.filter(() => true)).toFixed(2)} ms`,
    ].join("\n"),
  );
});

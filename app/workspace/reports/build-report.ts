// One report built from the ledger and the person's choices: its figures, its table
// and its summary sentence. Pure, so the view only memoises and draws it.
import type { FinanceRow } from "../../money/accounts";
import { budgetReport, type BudgetReport } from "../../money/reports/budget-report";
import { cashFlowReport, type CashFlowReport } from "../../money/reports/cash-flow-report";
import { categoryTrend, type CategoryTrendReport } from "../../money/reports/category-trend-report";
import { netWorthReport, type NetWorthReport } from "../../money/reports/net-worth-report";
import { topPayees, type PayeeSpending } from "../../money/reports/payees-report";
import type { ReportTable } from "../../money/reports/report-csv";
import type { ReportPeriod } from "../../money/reports/report-period";
import { spendingByCategory, type SpendingReport } from "../../money/reports/spending-report";
import type { TransactionRow } from "../../money/transactions";
import type { ReportChoices } from "./report-choices";
import {
  budgetSummaryText,
  budgetTable,
  cashFlowSummary,
  cashFlowTable,
  netWorthSummary,
  netWorthTable,
  payeesSummary,
  payeesTable,
  spendingSummary,
  spendingTable,
  trendSummary,
  trendTable,
  type ReportKind,
} from "./report-tables";

interface Shown {
  readonly table: ReportTable;
  readonly summary: string;
}

export type BuiltReport = Shown &
  (
    | { readonly kind: "spending"; readonly data: SpendingReport }
    | { readonly kind: "cash-flow"; readonly data: CashFlowReport }
    | { readonly kind: "trend"; readonly data: CategoryTrendReport }
    | { readonly kind: "net-worth"; readonly data: NetWorthReport }
    | { readonly kind: "budget"; readonly data: BudgetReport }
    | { readonly kind: "payees"; readonly data: readonly PayeeSpending[] }
  );

export interface ReportInputs {
  /** The page's rows (of its folder, when it has one). */
  readonly rows: readonly TransactionRow[];
  /** Every folder's rows: balances count them all. */
  readonly allRows: readonly TransactionRow[];
  readonly finance: readonly FinanceRow[];
  readonly today: string;
}

export function buildReport(
  kind: ReportKind,
  inputs: ReportInputs,
  period: ReportPeriod,
  choices: ReportChoices,
): BuiltReport {
  const { rows, allRows, finance, today } = inputs;
  const { currency } = choices;
  const filter = { currency, account: choices.account, tag: choices.tag };
  switch (kind) {
    case "spending": {
      const data = spendingByCategory(rows, period, filter);
      return { kind, data, table: spendingTable(data), summary: spendingSummary(data, currency) };
    }
    case "cash-flow": {
      const data = cashFlowReport(rows, period, filter);
      return { kind, data, table: cashFlowTable(data), summary: cashFlowSummary(data, currency) };
    }
    case "trend": {
      const data = categoryTrend(rows, period, filter, choices.categories);
      return { kind, data, table: trendTable(data), summary: trendSummary(data, currency) };
    }
    case "net-worth": {
      const data = netWorthReport(allRows, finance, period, today, {
        hidden: new Set(choices.hidden),
        display: choices.display,
      });
      return { kind, data, table: netWorthTable(data), summary: netWorthSummary(data) };
    }
    case "budget": {
      const data = budgetReport(rows, finance, period, currency);
      return { kind, data, table: budgetTable(data), summary: budgetSummaryText(data) };
    }
    case "payees": {
      const data = topPayees(rows, period, filter);
      return { kind, data, table: payeesTable(data), summary: payeesSummary(data, currency) };
    }
  }
}

/** The currency of a table column's amounts: net worth mixes them, the others use one. */
export function columnCurrency(report: BuiltReport, column: number, currency: string): string {
  if (report.kind !== "net-worth") return currency;
  const r = report.data;
  const account = r.accounts[column - 1];
  if (account) return account.currency;
  const total = r.totals[column - 1 - r.accounts.length];
  if (total) return total.currency;
  return r.combined?.currency ?? currency;
}

// Each report as its table (what the screen lists and the CSV holds) and a summary
// sentence that stands in for the chart for a screen reader.
import { formatCurrency, getDisplayLocale } from "../../money/amounts";
import type { BudgetReport } from "../../money/reports/budget-report";
import type { CashFlowReport } from "../../money/reports/cash-flow-report";
import type { CategoryTrendReport } from "../../money/reports/category-trend-report";
import type { NetWorthReport } from "../../money/reports/net-worth-report";
import type { PayeeSpending } from "../../money/reports/payees-report";
import type { ReportTable } from "../../money/reports/report-csv";
import { shareText, type SpendingReport } from "../../money/reports/spending-report";
import { longMonthName } from "../money-page/chart-geometry";

export const REPORT_KINDS = ["spending", "cash-flow", "trend", "net-worth", "budget", "payees"] as const;
export type ReportKind = (typeof REPORT_KINDS)[number];

export const REPORT_NAMES: Readonly<Record<ReportKind, string>> = {
  spending: "Spending by category",
  "cash-flow": "Income and spending",
  trend: "Category trend",
  "net-worth": "Net worth",
  budget: "Budget against actual",
  payees: "Payees",
};

const dayFormat = new Map<string, Intl.DateTimeFormat>();

/** "12 Jan 2026" (in the locale's order), read at noon UTC so no zone moves the day. */
export function dayText(day: string, locale: string | undefined = getDisplayLocale()): string {
  const key = locale ?? "";
  let format = dayFormat.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, {
      day: "numeric",
      month: "short",
      year: "numeric",
      timeZone: "UTC",
    });
    dayFormat.set(key, format);
  }
  return format.format(new Date(`${day}T12:00:00Z`));
}

/** A period as a person reads it: a whole month by its name, else its first and last day. */
export function periodText(period: { from: string; to: string }): string {
  const month = period.from.slice(0, 7);
  if (period.from === `${month}-01` && period.to.slice(0, 7) === month && isLastDay(period.to)) {
    return longMonthName(month);
  }
  return `${dayText(period.from)} – ${dayText(period.to)}`;
}

function isLastDay(day: string): boolean {
  const next = new Date(`${day}T12:00:00Z`);
  next.setUTCDate(next.getUTCDate() + 1);
  return next.getUTCDate() === 1;
}

const text = (t: string) => ({ text: t });
const cents = (c: number) => ({ cents: c });

export function spendingTable(report: SpendingReport): ReportTable {
  return {
    header: ["Category", "Spent", "Share"],
    rows: report.categories.map((c) => [text(c.label), cents(c.total), text(shareText(c.permille))]),
  };
}

export function spendingSummary(report: SpendingReport, currency: string): string {
  if (report.total === 0) return "No spending in this period.";
  const top = report.categories[0]!;
  const count = report.categories.length;
  return (
    `${formatCurrency(report.total, currency)} spent in ${count} ${count === 1 ? "category" : "categories"}. ` +
    `The largest is ${top.label} with ${formatCurrency(top.total, currency)} (${shareText(top.permille)}).`
  );
}

/** The label of a series point: the month's name, or "Week of 12 Jan 2026". */
export function pointLabel(key: string, size: "week" | "month"): string {
  return size === "month" ? longMonthName(key) : `Week of ${dayText(key)}`;
}

export function cashFlowTable(report: CashFlowReport): ReportTable {
  return {
    header: [report.size === "month" ? "Month" : "Week", "Income", "Spending", "Net"],
    rows: report.points.map((p) => [
      text(pointLabel(p.key, report.size)),
      cents(p.income),
      cents(p.expense),
      cents(p.net),
    ]),
  };
}

export function cashFlowSummary(report: CashFlowReport, currency: string): string {
  const f = (c: number) => formatCurrency(c, currency);
  return (
    `Income ${f(report.income)}, spending ${f(report.expense)}, net ${f(report.net)}. ` +
    `An average month brings in ${f(report.averageIncome)} and spends ${f(report.averageExpense)}.`
  );
}

export function trendTable(report: CategoryTrendReport): ReportTable {
  return {
    header: ["Month", ...report.lines.map((l) => l.label)],
    rows: report.months.map((m, i) => [
      text(longMonthName(m)),
      ...report.lines.map((l) => cents(l.values[i]!)),
    ]),
  };
}

export function trendSummary(report: CategoryTrendReport, currency: string): string {
  if (report.lines.length === 0) return "Choose one or more categories to follow.";
  return report.lines.map((l) => `${l.label}: ${formatCurrency(l.total, currency)} in all.`).join(" ");
}

export function netWorthTable(report: NetWorthReport): ReportTable {
  return {
    header: [
      "Month-end",
      ...report.accounts.map((a) => `${a.name} (${a.currency})`),
      ...report.totals.map((t) => `Total ${t.currency}`),
      ...(report.combined ? [`Combined ${report.combined.currency}`] : []),
    ],
    rows: report.days.map((day, i) => [
      text(day),
      ...report.accounts.map((a) => cents(a.values[i]!)),
      ...report.totals.map((t) => cents(t.values[i]!)),
      ...(report.combined
        ? [report.combined.values[i] === null ? null : cents(report.combined.values[i]!)]
        : []),
    ]),
  };
}

export function netWorthSummary(report: NetWorthReport): string {
  if (report.accounts.length === 0) return "No accounts are shown. Add an account or show a hidden one.";
  const last = report.days.length - 1;
  const parts = report.totals.map((t) => formatCurrency(t.values[last]!, t.currency));
  const combined = report.combined?.values[last];
  const tail =
    combined !== undefined && combined !== null
      ? ` Combined value: ${formatCurrency(combined, report.combined!.currency)}.`
      : report.missingRates.length > 0
        ? ` Add ${report.missingRates.map((c) => `${c} → ${report.combined?.currency ?? ""}`).join(", ")} rates for a combined value.`
        : "";
  return `On ${dayText(report.days[last]!)} your accounts hold ${parts.join(" and ")}.${tail}`;
}

export function budgetTable(report: BudgetReport): ReportTable {
  const rows: ReportTable["rows"][number][] = [];
  report.months.forEach((m, i) => {
    for (const line of report.lines) {
      const cell = line.cells[i];
      if (!cell) continue;
      rows.push([
        text(longMonthName(m)),
        text(line.label),
        cents(cell.planned),
        cents(cell.spent),
        cents(cell.carry),
        cents(cell.remaining),
        text(cell.over ? "Over budget" : cell.budgeted ? "Within budget" : "No budget"),
      ]);
    }
  });
  return { header: ["Month", "Category", "Planned", "Spent", "Carried in", "Remaining", "Status"], rows };
}

export function budgetSummaryText(report: BudgetReport): string {
  let cells = 0;
  let over = 0;
  for (const line of report.lines) {
    for (const cell of line.cells) {
      if (!cell) continue;
      cells += 1;
      if (cell.over) over += 1;
    }
  }
  if (cells === 0) return "No budgets or spending in this period.";
  return over === 0
    ? `Every budget stayed within its plan in ${cells} category ${cells === 1 ? "month" : "months"}.`
    : `${over} of ${cells} category ${cells === 1 ? "month" : "months"} went over budget.`;
}

export function payeesTable(payees: readonly PayeeSpending[]): ReportTable {
  return {
    header: ["Payee", "Spent", "Payments"],
    rows: payees.map((p) => [text(p.label), cents(p.total), text(String(p.count))]),
  };
}

export function payeesSummary(payees: readonly PayeeSpending[], currency: string): string {
  const top = payees[0];
  if (!top) return "No spending in this period.";
  return `${top.label} received the most: ${formatCurrency(top.total, currency)} over ${top.count} ${top.count === 1 ? "payment" : "payments"}.`;
}

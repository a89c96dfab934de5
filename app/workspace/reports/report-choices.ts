// What a person chooses for each report, remembered per report for the life of the
// window under "money:{folder id}:reports:{report}", the newest 20 keys kept.
import { createKeyedMemory, type KeyedMemory } from "../state/view-memory";
import type { PeriodChoice } from "../../money/reports/report-period";
import type { ReportKind } from "./report-tables";

export interface ReportChoices {
  readonly period: PeriodChoice;
  readonly from: string;
  readonly to: string;
  readonly currency: string;
  /** Account key, or empty for every account. */
  readonly account: string;
  /** Tag key, or empty for every tag. */
  readonly tag: string;
  /** Category keys the trend follows. */
  readonly categories: readonly string[];
  /** Account record ids left out of net worth. */
  readonly hidden: readonly string[];
  /** The currency net worth is also valued in. */
  readonly display: string;
}

export function initialChoices(kind: ReportKind, today: string, currency: string): ReportChoices {
  return {
    period: kind === "spending" || kind === "payees" ? "this-month" : "last-12-months",
    from: `${today.slice(0, 7)}-01`,
    to: today,
    currency,
    account: "",
    tag: "",
    categories: [],
    hidden: [],
    display: currency,
  };
}

export function reportMemoryKey(folderId: string | null, kind: ReportKind): string {
  return `money:${folderId ?? "all"}:reports:${kind}`;
}

export type ReportMemory = KeyedMemory<ReportChoices>;

/** The window's memory of report choices, beside the money pages' filters. */
export const windowReportMemory: ReportMemory = createKeyedMemory<ReportChoices>();

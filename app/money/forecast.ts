// Per-account cash-flow forecast: today's balance, then dated transactions,
// transfers and recurring occurrences up to the horizon, with running balances.

import type { VaultRecord } from "../store/types";
import { BALANCE_RANGE_MESSAGE, addCents, amountToCents } from "./amounts";
import { accountBalance, type AccountRow, type FinanceRow } from "./accounts";
import { nameKey } from "./categories";
import { addDays, isValidDay } from "../dates/days";
import { advanceSchedule, scheduleRows, type ScheduleRow } from "./schedules";
import type { TransactionRow } from "./transactions";
import { recordTitle } from "../notes/note-properties";

export interface ForecastEvent {
  date: string;
  /** Account record id. */
  account: string;
  title: string;
  /** Signed cents. */
  change: number;
  /** Running balance after the change, in cents. */
  balance: number;
  currency: string;
}

export const FORECAST_DEFAULT_DAYS = 90;
export const FORECAST_MAX_DAYS = 365;
/** Steps per schedule and account; bounds a weekly plan over a year many times over. */
export const FORECAST_STEP_CAP = 6000;

/** The "Through" day to use: a real day from today on, at most a year ahead; anything else is today. */
export function forecastHorizon(typed: string | null | undefined, today: string): string {
  if (typed === null || typed === undefined) return addDays(today, FORECAST_DEFAULT_DAYS);
  if (!isValidDay(typed) || typed < today) return today;
  const last = addDays(today, FORECAST_MAX_DAYS);
  return typed > last ? last : typed;
}

/** The default "Through" day. */
export function defaultForecastHorizon(today: string): string {
  return addDays(today, FORECAST_DEFAULT_DAYS);
}

const collator = new Intl.Collator();

const accountKey = (currency: string, name: string): string => `${currency}|${nameKey(name)}`;

// Per stored details object (they never change): the account it books to, or null without one.
const accountKeyCache = new WeakMap<object, string | null>();

function accountKeyOf(d: TransactionRow["details"]): string | null {
  const cached = accountKeyCache.get(d);
  if (cached !== undefined) return cached;
  const key = nameKey(d.account) === "" ? null : accountKey(d.currency, d.account);
  if (Object.isFrozen(d)) accountKeyCache.set(d, key);
  return key;
}

interface Pending {
  date: string;
  title: string;
  change: number;
}

function accountEvents(
  account: AccountRow,
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
  schedules: readonly ScheduleRow[],
  today: string,
  horizon: string,
): ForecastEvent[] {
  const { data, record } = account;
  const id = record.id;
  const key = nameKey(data.name);
  const pending: Pending[] = [];

  // `rows` holds only this account's transactions (same name key and currency).
  for (const { details: d } of rows) {
    if (d.date <= today || d.date > horizon || d.date < data.date) continue;
    if (d.entryType !== "Income" && d.entryType !== "Expense") continue;
    const cents = amountToCents(d.amount, d.currency);
    pending.push({
      date: d.date,
      title: "Dated transaction",
      change: d.entryType === "Income" ? cents : -cents,
    });
  }

  for (const { data: t } of finance) {
    if (t.kind !== "transfer" || (t.from !== id && t.to !== id)) continue;
    if (t.date <= today || t.date > horizon || t.date < data.date) continue;
    const change =
      t.from === id ? -amountToCents(t.sent, data.currency) : amountToCents(t.received, data.currency);
    pending.push({ date: t.date, title: "Scheduled transfer", change });
  }

  for (const { record: plan, schedule, details: d } of schedules) {
    if (schedule.paused || d.currency !== data.currency || nameKey(d.account) !== key) continue;
    if (d.entryType !== "Income" && d.entryType !== "Expense") continue;
    const cents = amountToCents(d.amount, d.currency);
    const change = d.entryType === "Income" ? cents : -cents;
    const title = recordTitle(plan) || d.category;
    let s = schedule;
    for (let step = 0; step < FORECAST_STEP_CAP && s.next <= horizon; step++) {
      // Overdue plans appear today.
      if (s.next >= data.date) pending.push({ date: s.next < today ? today : s.next, title, change });
      s = advanceSchedule(s);
    }
  }

  // Stable sort: equal date and title keep the order transactions, transfers, plans.
  pending.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : collator.compare(a.title, b.title)));

  let balance = accountBalance(data, id, rows, finance, today);
  const events: ForecastEvent[] = [
    { date: today, account: id, title: "Current balance", change: 0, balance, currency: data.currency },
  ];
  for (const p of pending) {
    balance = addCents(balance, p.change, BALANCE_RANGE_MESSAGE);
    events.push({
      date: p.date,
      account: id,
      title: p.title,
      change: p.change,
      balance,
      currency: data.currency,
    });
  }
  return events;
}

/**
 * The forecast events of every given account, account after account. Budget
 * entries, unmatched transactions and exchange rates never enter it.
 */
export function forecastEvents(
  accounts: readonly AccountRow[],
  rows: readonly TransactionRow[],
  finance: readonly FinanceRow[],
  records: Iterable<VaultRecord>,
  today: string,
  horizon: string,
): ForecastEvent[] {
  const schedules = scheduleRows(records);
  // One pass groups the transactions by account, so each account only walks its own.
  const byAccount = new Map<string, TransactionRow[]>();
  for (const row of rows) {
    const k = accountKeyOf(row.details);
    if (k === null) continue;
    const list = byAccount.get(k);
    if (list) list.push(row);
    else byAccount.set(k, [row]);
  }
  return accounts.flatMap((account) => {
    const own = byAccount.get(accountKey(account.data.currency, account.data.name)) ?? [];
    return accountEvents(account, own, finance, schedules, today, horizon);
  });
}

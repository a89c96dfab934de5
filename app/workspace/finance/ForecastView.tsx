// The forecast screen: horizon and account filter, the assumptions, one chart and table per account.
import { useState } from "react";
import type { AccountRow, FinanceRow } from "../../money/accounts";
import { formatCurrency } from "../../money/amounts";
import { shownDay } from "../../money/day-text";
import { dayText } from "../reports/report-tables";
import { forecastEvents, forecastHorizon, defaultForecastHorizon } from "../../money/forecast";
import type { TransactionRow } from "../../money/transactions";
import type { VaultRecord } from "../../store/types";
import { Disclosure } from "../../ui/Disclosure";
import { Field } from "../../ui/Field";
import { DayField } from "../state/DayField";
import { accountLabel } from "./finance-drafts";
import { AccountOptions, FinanceMessages } from "./FinanceFields";
import {
  CHART_BASE,
  CHART_HEIGHT,
  CHART_WIDTH,
  amountTicks,
  lastPoint,
  chartPoints,
  dateTicks,
  polylinePoints,
} from "./forecast-chart";
import { messageOf } from "../../store/engine/op-error";

const ASSUMPTIONS = [
  "Starting values come from your saved opening balances and recorded transactions through today.",
  "Future dated entries and assigned active recurring plans are included. Overdue plans are moved to today; they are assumptions, not confirmed payments.",
  "Unassigned accounts and budget limits are excluded. No interest, fees, taxes, exchange-rate changes or unexpected income/spending are predicted.",
  "Accounts keep their own currencies. A combined cross-currency total is not calculated here.",
  "Recording, skipping or changing a plan changes this projection. Expand each account\u2019s events to inspect every included amount and date.",
];

export function ForecastView({
  accounts,
  rows,
  finance,
  records,
  today,
}: {
  accounts: readonly AccountRow[];
  rows: readonly TransactionRow[];
  finance: readonly FinanceRow[];
  /** The map itself, not an iterator: the view re-renders alone and reads it again each time. */
  records: ReadonlyMap<string, VaultRecord>;
  today: string;
}) {
  const [typed, setTyped] = useState<string | null>(null);
  const [accountId, setAccountId] = useState("");
  const through = typed ?? defaultForecastHorizon(today);
  const horizon = forecastHorizon(through, today);
  const shown = accountId ? accounts.filter((a) => a.record.id === accountId) : accounts;
  let events: ReturnType<typeof forecastEvents> = [];
  let failure = "";
  try {
    events = forecastEvents(shown, rows, finance, records.values(), today, horizon);
  } catch (e) {
    failure = messageOf(e);
  }
  return (
    <>
      <header className="finance-head">
        <h2>Cash-flow forecast</h2>
        <p className="finance-note">
          Current account balances plus dated future transactions, transfers and active recurring plans
          through the chosen date. Overdue plans appear today. This is a scenario; recording or skipping a
          plan changes it. Budgets and unassigned accounts are excluded.
        </p>
      </header>
      <div className="finance-fields">
        <Field label="Through">
          {(control) => <DayField {...control} value={through} onChange={setTyped} />}
        </Field>
        <Field label="Account">
          {(control) => (
            <select {...control} value={accountId} onChange={(e) => setAccountId(e.target.value)}>
              <option value="">All accounts</option>
              <AccountOptions accounts={accounts} />
            </select>
          )}
        </Field>
      </div>
      <p>{`Forecast through ${shownDay(horizon)}.`}</p>
      <Disclosure title="Forecast assumptions & limits">
        <ul className="finance-list">
          {ASSUMPTIONS.map((text) => (
            <li key={text}>{text}</li>
          ))}
        </ul>
      </Disclosure>
      <FinanceMessages error={failure} />
      {accounts.length === 0 ? (
        <p className="finance-empty">
          Add an account and assign your recurring entries to it to see a forecast.
        </p>
      ) : (
        <ul className="finance-cards forecast-cards" aria-label="Account forecasts">
          {shown.map((account) => {
            const own = events.filter((e) => e.account === account.record.id);
            return (
              <AccountForecast
                key={account.record.id}
                account={account}
                events={own}
                today={today}
                horizon={horizon}
              />
            );
          })}
        </ul>
      )}
    </>
  );
}

function AccountForecast({
  account,
  events,
  today,
  horizon,
}: {
  account: AccountRow;
  events: ReturnType<typeof forecastEvents>;
  today: string;
  horizon: string;
}) {
  const { name, currency } = account.data;
  const last = events.length > 0 ? events[events.length - 1]!.balance : 0;
  const negative = events.some((e) => e.balance < 0);
  const points = polylinePoints(chartPoints(events, today, horizon));
  // A long scenario has hundreds of rows; they are built only while the table is open.
  const [tableOpen, setTableOpen] = useState(false);
  return (
    <li className="finance-card" aria-label={accountLabel(account.data)}>
      <h3 className="finance-card-title" title={accountLabel(account.data)}>
        {accountLabel(account.data)}
      </h3>
      <p
        className={last < 0 ? "amount-negative" : undefined}
      >{`${formatCurrency(last, currency)} projected`}</p>
      {negative ? <p className="amount-negative">This scenario includes a negative balance.</p> : null}
      <ForecastChart
        label={`${name} projected balance. Details in the table below.`}
        points={points}
        events={events}
        currency={currency}
        today={today}
        horizon={horizon}
      />
      <Disclosure
        title={`View forecast events (${events.length})`}
        open={tableOpen}
        onOpenChange={setTableOpen}
      >
        {tableOpen ? (
          // A narrow card scrolls the table sideways instead of cutting its amounts.
          <div
            className="finance-table-scroll"
            role="region"
            aria-label={`${name} forecast events`}
            tabIndex={0}
          >
            <table className="finance-table forecast-table">
              <thead>
                <tr>
                  <th scope="col">Date</th>
                  <th scope="col">Event</th>
                  <th scope="col" className="finance-amount">
                    Change
                  </th>
                  <th scope="col" className="finance-amount">
                    Balance
                  </th>
                </tr>
              </thead>
              <tbody>
                {events.map((e, i) => (
                  <tr key={i}>
                    <td>{shownDay(e.date)}</td>
                    <td>{e.title}</td>
                    <td className="finance-amount">{formatCurrency(e.change, e.currency)}</td>
                    <td className={e.balance < 0 ? "finance-amount amount-negative" : "finance-amount"}>
                      {formatCurrency(e.balance, e.currency)}
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        ) : null}
      </Disclosure>
    </li>
  );
}

/** A day as the region's short date ("12 Jan 2026"). */
const dayLabel = (day: string): string => dayText(day);

/**
 * The projected balance: the line drawn in the chart's own units and stretched to the
 * card's width, with the amount axis beside it and the date axis under it in page text,
 * so the labels stay readable at any width.
 */
function ForecastChart({
  label,
  points,
  events,
  currency,
  today,
  horizon,
}: {
  label: string;
  points: string;
  events: ReturnType<typeof forecastEvents>;
  currency: string;
  today: string;
  horizon: string;
}) {
  const amounts = amountTicks(events);
  const dates = dateTicks(today, horizon);
  // After the last event the balance holds until the horizon: drawn as a dashed level.
  const hold = lastPoint(events, today, horizon);
  const percent = (at: number, of: number) => `${(at / of) * 100}%`;
  return (
    <div className="forecast-plot">
      <div className="forecast-y" aria-hidden="true">
        {amounts.map((t) => (
          <span key={`size-${t.value}`} className="forecast-y-size">
            {formatCurrency(t.value, currency)}
          </span>
        ))}
        {amounts.map((t) => (
          <span key={t.value} className="forecast-y-label" style={{ top: percent(t.at, CHART_HEIGHT) }}>
            {formatCurrency(t.value, currency)}
          </span>
        ))}
      </div>
      <svg
        className="forecast-chart"
        role="img"
        aria-label={label}
        viewBox={`0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`}
        preserveAspectRatio="none"
      >
        {amounts.map((t) =>
          t.at === CHART_BASE ? null : (
            <line key={t.value} className="forecast-grid" x1={0} y1={t.at} x2={CHART_WIDTH} y2={t.at} />
          ),
        )}
        <line className="forecast-base" x1={0} y1={CHART_BASE} x2={CHART_WIDTH} y2={CHART_BASE} />
        {events.length > 0 ? <polyline className="forecast-line" points={points} /> : null}
        {hold ? (
          <line className="forecast-hold" x1={hold.x} y1={hold.y} x2={CHART_WIDTH} y2={hold.y} />
        ) : null}
      </svg>
      <div className="forecast-x" aria-hidden="true">
        {dates.map((t, i) => (
          <span
            key={t.day}
            className={`forecast-x-label ${i === 0 ? "forecast-x-first" : i === dates.length - 1 ? "forecast-x-last" : "forecast-x-middle"}`}
            style={{ left: percent(t.at, CHART_WIDTH) }}
          >
            {dayLabel(t.day)}
          </span>
        ))}
      </div>
    </div>
  );
}

import type { ViewKey } from "../routing/money-routes";
import type { PageApi } from "./page-api";
import { CurrencyOptions } from "../state/CurrencyOptions";
import { MonthPicker } from "../state/MonthPicker";

const SHARED_SUBTITLE = "See what comes in, what goes out, and where it goes.";

export const VIEW_HEADINGS: Readonly<Record<ViewKey, { title: string; subtitle: string }>> = {
  overview: { title: "Your money", subtitle: SHARED_SUBTITLE },
  expenses: { title: "Expenses", subtitle: "Everyday spending, with a clear place for every purchase." },
  income: { title: "Money coming in", subtitle: "Salary, freelance work and everything else you receive." },
  budgets: { title: "Budgets", subtitle: "Make a plan for the categories you spend on." },
  recurring: { title: "Recurring", subtitle: SHARED_SUBTITLE },
  accounts: { title: "Accounts", subtitle: SHARED_SUBTITLE },
  register: { title: "Register", subtitle: "Every entry of one account, with its running balance." },
  forecast: { title: "Forecast", subtitle: SHARED_SUBTITLE },
  deleted: { title: "Deleted", subtitle: "Entries you deleted, kept until you restore them." },
  reports: { title: "Reports", subtitle: "Where the money goes, how it changes and what it adds up to." },
  rules: { title: "Category rules", subtitle: SHARED_SUBTITLE },
};

export function PageHeader({ api }: { api: PageApi }) {
  const { title, subtitle } = VIEW_HEADINGS[api.state.view];
  return (
    <header className="mp-header">
      <div>
        <p className="mp-eyebrow">ORLO MONEY</p>
        <h1 className="mp-title">{title}</h1>
        <p className="mp-subtitle">{subtitle}</p>
      </div>
      <div className="mp-header-actions">
        <button type="button" className="button" onClick={() => api.startEntry("Income")}>
          + Add income
        </button>
        <button type="button" className="button button-primary" onClick={() => api.startEntry("Expense")}>
          + Add expense
        </button>
      </div>
    </header>
  );
}

/** Month and currency: previous, the month field, next, "This month", currency. */
export function MonthBar({ api }: { api: PageApi }) {
  const { state, update, today } = api;
  return (
    <div className="mp-monthbar" role="group" aria-label="Month and currency">
      <button
        type="button"
        className="button button-quiet"
        aria-label="Previous month"
        onClick={() => update({ type: "shift-month", by: -1, currentMonth: today.slice(0, 7) })}
      >
        ‹
      </button>
      <label className="mp-month">
        <span className="mp-sr">Month</span>
        <MonthPicker
          className="mp-input"
          value={state.month}
          onChange={(month) => update({ type: "month", month })}
        />
      </label>
      <button
        type="button"
        className="button button-quiet"
        aria-label="Next month"
        onClick={() => update({ type: "shift-month", by: 1, currentMonth: today.slice(0, 7) })}
      >
        ›
      </button>
      <button
        type="button"
        className="button"
        onClick={() => update({ type: "month", month: today.slice(0, 7) })}
      >
        This month
      </button>
      <select
        className="mp-input"
        aria-label="Currency"
        value={state.currency}
        onChange={(e) => update({ type: "currency", currency: e.currentTarget.value })}
      >
        <CurrencyOptions current={state.currency} />
      </select>
    </div>
  );
}

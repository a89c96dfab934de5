// The money page's state and every change to it, as a pure reducer. Switching
// view clears the narrowing filters and the period, but keeps month, currency
// and sort: the person changes what they look at, not when or in which money.
import { DEFAULT_CURRENCY, isCurrency, type Currency } from "../../money/amounts";
import { shiftMonth, type ListFilter, type ListSort } from "../../money/figures";
import type { EntryType } from "../../money/money-details";
import { isMonthText } from "../../dates/days";
import type { ViewKey } from "../routing/money-routes";

/** "range" is a span of days a report opened the list on. */
export type Period = "month" | "all" | "range";

export interface DayRange {
  readonly from: string;
  readonly to: string;
}

export interface PageState {
  view: ViewKey;
  month: string;
  currency: Currency;
  period: Period;
  /** The days of the "range" period; null for the others. */
  range: DayRange | null;
  query: string;
  category: string;
  account: string;
  tag: string;
  sort: ListSort;
  importing: boolean;
  status: string;
}

/** What view memory keeps of a page. */
export type RememberedFilters = Pick<
  PageState,
  "month" | "currency" | "period" | "range" | "query" | "category" | "account" | "tag" | "sort"
>;

export function initialPageState(
  view: ViewKey,
  month: string,
  currency: Currency = DEFAULT_CURRENCY,
): PageState {
  return {
    view,
    month,
    currency,
    period: "month",
    range: null,
    query: "",
    category: "",
    account: "",
    tag: "",
    sort: "date",
    importing: false,
    status: "",
  };
}

export type PageAction =
  | { type: "view"; view: ViewKey; category?: string; range?: DayRange; currency?: string }
  | { type: "month"; month: string }
  | { type: "shift-month"; by: number; currentMonth: string }
  | { type: "currency"; currency: string }
  | { type: "period"; period: Period }
  | { type: "query"; query: string }
  | { type: "category"; category: string }
  | { type: "account"; account: string }
  | { type: "tag"; tag: string }
  | { type: "sort"; sort: ListSort }
  | { type: "reset-filters" }
  | { type: "restore"; filters: RememberedFilters }
  | { type: "importing"; open: boolean }
  | { type: "status"; status: string };

const SORTS: readonly ListSort[] = ["date", "amount", "title"];
const key = (text: string) => text.trim().toLowerCase();

export function pageReducer(state: PageState, action: PageAction): PageState {
  switch (action.type) {
    case "view":
      return {
        ...state,
        view: action.view,
        query: "",
        category: action.category ? key(action.category) : "",
        account: "",
        tag: "",
        period: action.range ? "range" : "month",
        range: action.range ?? null,
        ...(action.currency && isCurrency(action.currency) ? { currency: action.currency } : {}),
        // A status line speaks of the view it was shown on.
        status: "",
      };
    case "month":
      // Invalid text never becomes the selected month.
      if (!isMonthText(action.month)) return state;
      if (state.period === "range") return { ...state, month: action.month, period: "month", range: null };
      return action.month !== state.month ? { ...state, month: action.month } : state;
    case "shift-month":
      return {
        ...state,
        month: shiftMonth(state.month, action.by, () => action.currentMonth),
        ...(state.period === "range" ? { period: "month" as const, range: null } : {}),
      };
    case "currency":
      return isCurrency(action.currency) ? { ...state, currency: action.currency } : state;
    case "period":
      // A range comes only from a report; choosing a period here leaves it.
      return action.period === "range" ? state : { ...state, period: action.period, range: null };
    case "query":
      return { ...state, query: action.query };
    case "category":
      return { ...state, category: key(action.category) };
    case "account":
      return { ...state, account: key(action.account) };
    case "tag":
      return { ...state, tag: key(action.tag) };
    case "sort":
      return SORTS.includes(action.sort) ? { ...state, sort: action.sort } : state;
    case "reset-filters":
      return { ...state, query: "", category: "", account: "", tag: "", period: "month", range: null };
    case "restore":
      return { ...state, ...action.filters };
    case "importing":
      return { ...state, importing: action.open, status: action.open ? "" : state.status };
    case "status":
      return { ...state, status: action.status };
  }
}

export function rememberedFilters(state: PageState): RememberedFilters {
  const { month, currency, period, range, query, category, account, tag, sort } = state;
  return { month, currency, period, range, query, category, account, tag, sort };
}

/** A search, category, account or tag filter narrows the list ("matching your filters"). */
export function hasNarrowingFilter(state: PageState): boolean {
  return state.query.trim() !== "" || state.category !== "" || state.account !== "" || state.tag !== "";
}

/** "Reset filters" shows for any narrowing filter or the period "All dates". */
export function canResetFilters(state: PageState): boolean {
  return hasNarrowingFilter(state) || state.period !== "month";
}

export function listFilter(state: PageState, type: EntryType): ListFilter {
  return {
    month: state.month,
    currency: state.currency,
    period: state.period,
    ...(state.range ? { from: state.range.from, to: state.range.to } : {}),
    type,
    category: state.category,
    account: state.account,
    tag: state.tag,
    query: state.query,
    sort: state.sort,
  };
}

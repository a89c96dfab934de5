// Finance records: accounts, transfers, reconciliations, rollover policies,
// category rules and exchange rates, each a JSON object stored as the text of the
// note property `vanta-money-finance`. Each kind has an exact key set.
import { OpError } from "../store/engine/op-error";
import {
  AMOUNT_MESSAGE,
  INVALID_BALANCE_MESSAGE,
  amountMessage,
  amountToCents,
  balanceToCents,
  isAmountText,
  isCurrency,
  isRateText,
} from "./amounts";
import type { Currency } from "./amounts";
import { isMonthText, isValidDay } from "../dates/days";
import { isPlainObject } from "../store/records/plain-object";

export type AccountData = {
  kind: "account";
  name: string;
  currency: Currency;
  date: string;
  opening: string;
};

export type TransferData = {
  kind: "transfer";
  from: string;
  to: string;
  date: string;
  sent: string;
  received: string;
  memo: string;
};

export type ReconciliationData = {
  kind: "reconciliation";
  account: string;
  date: string;
  observed: string;
  adjustment: string;
  fingerprint: string;
};

export type RolloverData = {
  kind: "rollover";
  category: string;
  currency: Currency;
  start: string;
  enabled: boolean;
};

export type RuleData = {
  kind: "rule";
  payee: string;
  match: "Exact" | "Contains";
  direction: "Expense" | "Income";
  currency: Currency;
  category: string;
  tags: string;
  enabled: boolean;
};

export type RateData = {
  kind: "rate";
  from: Currency;
  to: Currency;
  rate: string;
  date: string;
};

export type FinanceData =
  AccountData | TransferData | ReconciliationData | RolloverData | RuleData | RateData;
export type FinanceKind = FinanceData["kind"];

/** Sorted key list of each kind. */
export const FINANCE_KEYS: Readonly<Record<FinanceKind, readonly string[]>> = {
  account: ["currency", "date", "kind", "name", "opening"],
  transfer: ["date", "from", "kind", "memo", "received", "sent", "to"],
  reconciliation: ["account", "adjustment", "date", "fingerprint", "kind", "observed"],
  rollover: ["category", "currency", "enabled", "kind", "start"],
  rule: ["category", "currency", "direction", "enabled", "kind", "match", "payee", "tags"],
  rate: ["date", "from", "kind", "rate", "to"],
};

export const MAX_FINANCE_TEXT = 300;

function fail(message: string, field?: string): never {
  throw new OpError("invalid", message, field === undefined ? {} : { field });
}

function isFinanceKind(value: unknown): value is FinanceKind {
  return typeof value === "string" && Object.prototype.hasOwnProperty.call(FINANCE_KEYS, value);
}

function required(d: Record<string, unknown>, key: string): void {
  const value = d[key];
  if (typeof value !== "string" || value.trim() === "") fail("Complete all required fields", key);
}

function currency(d: Record<string, unknown>, key: string): void {
  if (!isCurrency(d[key])) fail("Choose EUR, USD or GBP", key);
}

function balance(d: Record<string, unknown>, key: string, currency?: string): void {
  try {
    balanceToCents(d[key], currency);
  } catch (error) {
    fail((error as Error).message, key);
  }
}

// A transfer's and a checkpoint's amounts are in their accounts' currencies, which the record
// alone does not name: here they need only fit some currency's grammar, and the checks that
// see the accounts read them in the right digits and say so in the currency's own message
// (`transferAmountProblem`, the reconciliation save).
const DECIMAL_TEXT = /^\d{1,11}(?:\.\d{1,6})?$/;

function anyBalance(d: Record<string, unknown>, key: string): void {
  const value = d[key];
  if (typeof value !== "string") fail(INVALID_BALANCE_MESSAGE, key);
  if (!DECIMAL_TEXT.test(value.startsWith("-") ? value.slice(1) : value)) fail(AMOUNT_MESSAGE, key);
}

function positiveAmount(d: Record<string, unknown>, key: string): void {
  const value = d[key];
  if (typeof value !== "string" || !DECIMAL_TEXT.test(value)) fail(AMOUNT_MESSAGE, key);
  if (!/[1-9]/.test(value)) fail("Transfer amounts must be greater than zero", key);
}

/** The first problem of a transfer's amounts read in its accounts' currencies, or null. */
export function transferAmountProblem(
  data: TransferData,
  from: string,
  to: string,
): { message: string; field: "sent" | "received" } | null {
  if (!isAmountText(data.sent, from)) return { message: amountMessage(from), field: "sent" };
  if (!isAmountText(data.received, to)) return { message: amountMessage(to), field: "received" };
  if (from === to && amountToCents(data.sent, from) !== amountToCents(data.received, to)) {
    return { message: "Same-currency transfers must have equal amounts", field: "received" };
  }
  return null;
}

const HEX40 = /^[0-9a-f]{40}$/;

/** Checks a finance data object and returns it, or fails with the first problem. */
export function validateFinanceRecord(value: unknown): FinanceData {
  if (!isPlainObject(value)) fail("Invalid finance record");
  const d = value;
  const kind = d["kind"];
  if (!isFinanceKind(kind)) fail("Invalid finance fields");
  const keys = Object.keys(d).sort();
  const expected = FINANCE_KEYS[kind];
  if (keys.length !== expected.length || keys.some((key, i) => key !== expected[i]))
    fail("Invalid finance fields");
  for (const key of keys) {
    const v = d[key];
    if (typeof v === "string" && v.length > MAX_FINANCE_TEXT) {
      fail("Finance fields must be at most 300 characters", key);
    }
  }
  if ("date" in d && !isValidDay(d["date"])) fail("Enter a valid date", "date");

  switch (kind) {
    case "account":
      required(d, "name");
      currency(d, "currency");
      balance(d, "opening", d["currency"] as string);
      break;
    case "transfer":
      required(d, "from");
      required(d, "to");
      if (d["from"] === d["to"]) fail("Choose two different accounts", "to");
      positiveAmount(d, "sent");
      positiveAmount(d, "received");
      if (typeof d["memo"] !== "string") fail("Invalid transfer memo", "memo");
      break;
    case "reconciliation":
      required(d, "account");
      anyBalance(d, "observed");
      anyBalance(d, "adjustment");
      if (typeof d["fingerprint"] !== "string" || !HEX40.test(d["fingerprint"])) {
        fail("Invalid balance review", "fingerprint");
      }
      break;
    case "rollover":
      required(d, "category");
      currency(d, "currency");
      if (!isMonthText(d["start"]) || typeof d["enabled"] !== "boolean") fail("Invalid rollover policy");
      break;
    case "rule":
      required(d, "payee");
      required(d, "category");
      currency(d, "currency");
      if (
        (d["match"] !== "Exact" && d["match"] !== "Contains") ||
        (d["direction"] !== "Expense" && d["direction"] !== "Income") ||
        typeof d["enabled"] !== "boolean" ||
        typeof d["tags"] !== "string"
      ) {
        fail("Invalid category rule");
      }
      break;
    case "rate":
      currency(d, "from");
      currency(d, "to");
      if (d["from"] === d["to"] || !isRateText(d["rate"])) {
        fail("Enter a positive exchange rate with at most six decimals", "rate");
      }
      break;
  }
  return d as FinanceData;
}

/** Stored finance text to validated data; text that is not JSON is not a finance record. */
export function parseFinanceText(text: string): FinanceData {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    fail("Invalid finance record");
  }
  return validateFinanceRecord(value);
}

/** The note title a new finance record gets from its kind; later saves keep it. */
export function financeTitle(data: FinanceData): string {
  switch (data.kind) {
    case "account":
      return data.name;
    case "rule":
      return `Rule: ${data.payee}`;
    case "rollover":
      return `Rollover: ${data.category}`;
    case "rate":
      return `${data.from} \u2192 ${data.to}`;
    case "transfer":
      return "Account transfer";
    case "reconciliation":
      return "Reconciliation";
  }
}

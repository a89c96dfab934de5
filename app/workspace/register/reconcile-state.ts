// What the register's reconcile panel shows while the person types: the statement balance
// read as the account's currency, the cleared balance through the statement day, the
// difference between them, and what still stands in the way of a checkpoint.
import { balanceToCents } from "../../money/amounts";
import {
  clearedDifference,
  clearedThrough,
  unclearedThrough,
  type AccountRegister,
} from "../../money/register";
import { prepareBalanceInput } from "../../money/reconciliation";
import { isValidDay } from "../../dates/days";
import { shownDay } from "../../money/day-text";

export interface ReconcileFigures {
  /** The typed statement balance, or null while it cannot be read. */
  readonly statement: number | null;
  readonly cleared: number;
  /** statement − cleared, or null without a statement balance. */
  readonly difference: number | null;
  /** Uncleared entries dated on or before the statement day. */
  readonly uncleared: number;
  /** Why the reconciliation cannot be finished yet, or null when it can. */
  readonly blocker: string | null;
}

function readBalance(text: string, currency: string): number | null {
  if (text.trim() === "") return null;
  try {
    return balanceToCents(prepareBalanceInput(text), currency);
  } catch {
    return null;
  }
}

function safeDifference(statement: number, cleared: number): number | null {
  try {
    return clearedDifference(statement, cleared);
  } catch {
    return null;
  }
}

export function reconcileFigures(
  register: AccountRegister,
  day: string,
  statementText: string,
  currency: string,
  today: string,
  openingDay: string,
): ReconcileFigures {
  const statement = readBalance(statementText, currency);
  const validDay = isValidDay(day);
  const cleared = clearedThrough(register, validDay ? day : "");
  const uncleared = validDay ? unclearedThrough(register.entries, day) : 0;
  const difference = statement === null ? null : safeDifference(statement, cleared);
  let blocker: string | null = null;
  if (!validDay || day > today || day < openingDay) {
    blocker = "Choose a statement date between the opening day and today.";
  } else if (statement === null || difference === null) {
    blocker = "Enter the statement's closing balance.";
  } else if (uncleared > 0) {
    blocker =
      uncleared === 1
        ? `1 entry dated on or before ${shownDay(day)} is not cleared. Tick it or choose an earlier statement date.`
        : `${uncleared} entries dated on or before ${shownDay(day)} are not cleared. Tick them or choose an earlier statement date.`;
  }
  return { statement, cleared, difference, uncleared, blocker };
}

// The entry form's "Create account {name}": a new account of the entry's currency, with a
// zero opening balance on the entry's day (today at the latest), so the entry counts in it.
import { useCallback } from "react";
import { centsToBalanceText, type Currency } from "../../money/amounts";
import { isValidDay } from "../../dates/days";
import { newNoteId, useRunOperation } from "../finance/use-finance-hooks";
import { useToday } from "../state/runtime-context";

export type CreateAccount = (name: string, currency: string, day: string) => Promise<string | null>;

/** Resolves to null once created, else the failure's message. */
export function useCreateAccount(): CreateAccount {
  const run = useRunOperation();
  const today = useToday();
  return useCallback(
    (name, currency, day) =>
      run("money.finance.save", {
        id: newNoteId(),
        base: null,
        data: {
          kind: "account",
          name: name.trim(),
          currency: currency as Currency,
          date: isValidDay(day) && day < today ? day : today,
          opening: centsToBalanceText(0, currency),
        },
        localDay: today,
      }),
    [run, today],
  );
}

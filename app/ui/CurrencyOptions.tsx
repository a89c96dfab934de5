import { CURRENCIES } from "../money/amounts";

/** The options of a currency select, in the ledger's order. */
export function CurrencyOptions() {
  return (
    <>
      {CURRENCIES.map((c) => (
        <option key={c} value={c}>
          {c}
        </option>
      ))}
    </>
  );
}

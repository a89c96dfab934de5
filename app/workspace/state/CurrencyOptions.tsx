import { useCurrencies } from "./runtime-context";

/**
 * The options of a currency select: the person's currencies in their order, and the
 * select's current value after them when the list no longer holds it (a saved mapping or
 * a remembered view in a currency since removed), so the select never shows another.
 */
export function CurrencyOptions({ current }: { current?: string }) {
  const { list } = useCurrencies();
  const codes =
    current !== undefined && current !== "" && !list.includes(current) ? [...list, current] : list;
  return (
    <>
      {codes.map((c) => (
        <option key={c} value={c}>
          {c}
        </option>
      ))}
    </>
  );
}

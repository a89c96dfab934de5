// Settings → Region: how numbers and amounts are written, one of the common regional
// formats or the system's own, with a sample in the person's default currency.
import { useId, useState, useSyncExternalStore } from "react";
import { formatCurrency } from "../../money/amounts";
import { REGIONS } from "../../money/regions";
import { useCurrencies, useRuntime } from "../state/runtime-context";
import { ErrorLine } from "../../ui/ErrorLine";

const SYSTEM = "system";

export function RegionSection() {
  const { region } = useRuntime();
  const locale = useSyncExternalStore(region.subscribe, region.get);
  const { fallback } = useCurrencies();
  const id = useId();
  const [error, setError] = useState("");

  const choose = async (value: string) => {
    setError("");
    try {
      await region.save(value === SYSTEM ? undefined : value);
    } catch (e) {
      setError(e instanceof Error ? e.message : String(e));
    }
  };

  return (
    <section className="settings-section" aria-labelledby={`${id}-heading`}>
      <h2 id={`${id}-heading`}>Region</h2>
      <div className="settings-row">
        <div>
          <label htmlFor={`${id}-format`} className="settings-row-title">
            Regional format
          </label>
          <p className="settings-hint" id={`${id}-sample`}>
            {`How numbers and amounts are written: ${formatCurrency(123_456_789, fallback)}.`}
          </p>
        </div>
        <select
          id={`${id}-format`}
          className="select"
          aria-describedby={`${id}-sample`}
          value={locale ?? SYSTEM}
          onChange={(e) => void choose(e.currentTarget.value)}
        >
          <option value={SYSTEM}>System</option>
          {REGIONS.map(([value, label]) => (
            <option key={value} value={value} lang={value}>
              {label}
            </option>
          ))}
        </select>
      </div>
      <ErrorLine text={error} />
    </section>
  );
}

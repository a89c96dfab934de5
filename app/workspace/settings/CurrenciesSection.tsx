// Settings → Currencies: the person's currencies in their order, adding one by code or
// name from a searchable list, moving and removing one, and the default for new entries.
import "./currencies.css";
import { useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { currencyInUseMessage, currencyUseCount } from "../../money/currency-uses";
import {
  currencyLabel,
  currencyName,
  searchCurrencies,
  withCurrency,
  withCurrencyMoved,
  withDefaultCurrency,
  withoutCurrency,
  type CurrencyPrefs,
} from "../../money/currencies";
import { useOverlay } from "../../ui/overlays";
import { useCurrencies, useRuntime, useVaultState } from "../state/runtime-context";
import { messageOf } from "../../store/engine/op-error";
import { ErrorLine } from "../../ui/ErrorLine";

export function CurrenciesSection() {
  const prefs = useCurrencies();
  const { currencies } = useRuntime();
  const state = useVaultState();
  const id = useId();
  const [query, setQuery] = useState("");
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const [error, setError] = useState("");
  const [status, setStatus] = useState("");
  const field = useRef<HTMLInputElement>(null);
  const rowButtons = useRef(new Map<string, HTMLButtonElement>());
  const matches = useMemo(() => searchCurrencies(query, prefs.list), [query, prefs.list]);
  const listboxId = `${id}-matches`;
  const optionId = (code: string) => `${id}-option-${code}`;
  const shown = open && matches.length > 0;
  // A layer of the overlay stack while open, so Escape closes the list before the settings.
  useOverlay("menu", shown, () => setOpen(false));

  const save = async (next: CurrencyPrefs, done: string): Promise<boolean> => {
    setError("");
    setStatus("");
    if (next === prefs) return false;
    try {
      await currencies.save(next);
      setStatus(done);
      return true;
    } catch (e) {
      setError(messageOf(e));
      return false;
    }
  };

  const add = async (code: string) => {
    if (await save(withCurrency(prefs, code), `Added ${currencyLabel(code)}.`)) {
      setQuery("");
      setOpen(false);
      setActive(0);
      field.current?.focus();
    }
  };

  const remove = async (code: string) => {
    const uses = currencyUseCount(state.recs.values(), code);
    if (uses > 0) {
      setStatus("");
      setError(currencyInUseMessage(code, uses));
      return;
    }
    const at = prefs.list.indexOf(code);
    const next = withoutCurrency(prefs, code);
    if (await save(next, `Removed ${code}.`)) {
      const neighbour = next.list[Math.min(at, next.list.length - 1)];
      const target = neighbour === undefined ? undefined : rowButtons.current.get(`remove-${neighbour}`);
      (target ?? field.current)?.focus();
    }
  };

  const move = async (code: string, by: -1 | 1) => {
    if (await save(withCurrencyMoved(prefs, code, by), `Moved ${code} ${by < 0 ? "up" : "down"}.`)) {
      const again = rowButtons.current.get(`${by < 0 ? "up" : "down"}-${code}`);
      (again && !again.disabled ? again : rowButtons.current.get(`remove-${code}`))?.focus();
    }
  };

  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (!open) setOpen(true);
      else if (matches.length > 0) {
        const by = event.key === "ArrowDown" ? 1 : -1;
        setActive((i) => (i + by + matches.length) % matches.length);
      }
    } else if (event.key === "Enter") {
      const pick = shown ? matches[Math.min(active, matches.length - 1)] : undefined;
      if (pick) {
        event.preventDefault();
        void add(pick.code);
      }
    }
  };

  const keep = (key: string) => (el: HTMLButtonElement | null) => {
    if (el) rowButtons.current.set(key, el);
    else rowButtons.current.delete(key);
  };
  const activeMatch = shown ? matches[Math.min(active, matches.length - 1)] : undefined;

  return (
    <section className="settings-section" aria-labelledby={`${id}-heading`}>
      <h2 id={`${id}-heading`}>Currencies</h2>
      <p className="settings-hint">
        The currencies you keep money in. Every list, form and filter offers them in this order.
      </p>
      <ul className="currency-list" aria-label="Your currencies">
        {prefs.list.map((code, i) => (
          <li key={code} className="currency-item">
            <span className="currency-item-name">
              <strong>{code}</strong> {currencyName(code)}
              {code === prefs.fallback ? <span className="currency-default"> · Default</span> : null}
            </span>
            <span className="currency-item-actions">
              <button
                type="button"
                className="button button-quiet"
                aria-label={`Move ${code} up`}
                disabled={i === 0}
                ref={keep(`up-${code}`)}
                onClick={() => void move(code, -1)}
              >
                Up
              </button>
              <button
                type="button"
                className="button button-quiet"
                aria-label={`Move ${code} down`}
                disabled={i === prefs.list.length - 1}
                ref={keep(`down-${code}`)}
                onClick={() => void move(code, 1)}
              >
                Down
              </button>
              <button
                type="button"
                className="button button-quiet"
                aria-label={`Remove ${code}`}
                disabled={prefs.list.length === 1}
                ref={keep(`remove-${code}`)}
                onClick={() => void remove(code)}
              >
                Remove
              </button>
            </span>
          </li>
        ))}
      </ul>
      <div className="settings-row">
        <div>
          <label htmlFor={`${id}-default`} className="settings-row-title">
            Default for new entries
          </label>
          <p className="settings-hint">New entries, plans and views start in this currency.</p>
        </div>
        <select
          id={`${id}-default`}
          className="select"
          value={prefs.fallback}
          onChange={(e) => {
            const code = e.currentTarget.value;
            void save(withDefaultCurrency(prefs, code), `New entries start in ${code}.`);
          }}
        >
          {prefs.list.map((code) => (
            <option key={code} value={code}>
              {currencyLabel(code)}
            </option>
          ))}
        </select>
      </div>
      <div className="settings-row currency-add">
        <div className="field currency-add-field">
          <label htmlFor={`${id}-add`} className="settings-row-title">
            Add a currency
          </label>
          <input
            ref={field}
            id={`${id}-add`}
            type="text"
            role="combobox"
            autoComplete="off"
            spellCheck={false}
            placeholder="Code or name, such as SEK or krona"
            aria-autocomplete="list"
            aria-expanded={shown}
            aria-controls={listboxId}
            aria-activedescendant={activeMatch ? optionId(activeMatch.code) : undefined}
            value={query}
            onChange={(e) => {
              setQuery(e.currentTarget.value);
              setActive(0);
              setOpen(true);
            }}
            onFocus={() => setOpen(query !== "")}
            onBlur={() => setOpen(false)}
            onKeyDown={onKey}
          />
          <ul
            id={listboxId}
            role="listbox"
            aria-label="Currencies to add"
            className="currency-matches"
            hidden={!shown}
          >
            {shown
              ? matches.map((c, i) => (
                  <li
                    key={c.code}
                    id={optionId(c.code)}
                    role="option"
                    aria-selected={i === active}
                    className="currency-match"
                    ref={i === active ? (el) => el?.scrollIntoView?.({ block: "nearest" }) : undefined}
                    onMouseDown={(e) => e.preventDefault()}
                    onClick={() => void add(c.code)}
                  >
                    <strong>{c.code}</strong> {c.name}
                  </li>
                ))
              : null}
          </ul>
        </div>
      </div>
      {open && query.trim() !== "" && matches.length === 0 ? (
        <p className="settings-hint" role="status">
          No currency matches “{query.trim()}”.
        </p>
      ) : null}
      {status ? (
        <p role="status" className="line-status">
          {status}
        </p>
      ) : null}
      <ErrorLine text={error} />
    </section>
  );
}

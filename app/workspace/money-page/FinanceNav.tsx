import { useState } from "react";
import type { EntryType } from "../../money/money-details";
import { VIEW_KEYS, VIEW_LABELS, type ViewKey } from "../routing/money-routes";
import { Icon, type IconName } from "../../ui/icons";
import { messageOf } from "../../store/engine/op-error";

export const VIEW_ICONS: Readonly<Record<ViewKey, IconName>> = {
  overview: "gauge",
  expenses: "receipt",
  income: "banknote",
  budgets: "coins",
  recurring: "repeat",
  accounts: "building",
  register: "list",
  forecast: "chart",
  reports: "report",
  rules: "filter",
  deleted: "trash",
};

/**
 * The views the rail offers; "Deleted" is reached from the palette and the views' headers,
 * an account's register from its card and the palette.
 */
export const RAIL_VIEWS: readonly ViewKey[] = VIEW_KEYS.filter(
  (view) => view !== "deleted" && view !== "register",
);

/**
 * The rail's "Quick entry" and "Finance navigation" groups. `current` is the view the
 * route shows (or the view of the open record); a failure shows beside its group.
 */
export function FinanceNav({
  current,
  onView,
  onEntry,
  errorKey,
}: {
  current: ViewKey | null;
  onView: (view: ViewKey) => void | Promise<void>;
  onEntry: (entryType: EntryType) => Promise<void>;
  /** The route's path: a change clears the failures. */
  errorKey: string;
}) {
  const [error, setError] = useState<{ key: string; group: "entry" | "nav"; text: string } | null>(null);
  const shown = error && error.key === errorKey ? error : null;
  const run = (group: "entry" | "nav", action: () => void | Promise<void>) => {
    setError(null);
    try {
      Promise.resolve(action()).catch((e: unknown) => setError({ key: errorKey, group, text: messageOf(e) }));
    } catch (e) {
      setError({ key: errorKey, group, text: messageOf(e) });
    }
  };
  return (
    <nav className="mp-rail" aria-label="Money">
      <div role="group" aria-label="Quick entry" className="mp-rail-group">
        {(
          [
            ["Expense", "Add expense", "receipt"],
            ["Income", "Add income", "banknote"],
          ] as const
        ).map(([type, label, icon]) => (
          <button
            key={type}
            type="button"
            className="mp-rail-button"
            aria-label={label}
            title={label}
            onClick={() => run("entry", () => onEntry(type))}
          >
            <Icon name={icon} size={18} />
            <span className="mp-rail-plus" aria-hidden="true">
              +
            </span>
          </button>
        ))}
        {shown?.group === "entry" ? (
          <p role="alert" className="line-error">
            {shown.text}
          </p>
        ) : null}
      </div>
      <div role="group" aria-label="Finance navigation" className="mp-rail-group">
        {RAIL_VIEWS.map((view) => (
          <button
            key={view}
            type="button"
            className="mp-rail-button"
            aria-label={VIEW_LABELS[view]}
            title={VIEW_LABELS[view]}
            aria-current={current === view ? "page" : undefined}
            onClick={() => run("nav", () => onView(view))}
          >
            <Icon name={VIEW_ICONS[view]} size={18} />
          </button>
        ))}
        {shown?.group === "nav" ? (
          <p role="alert" className="line-error">
            {shown.text}
          </p>
        ) : null}
      </div>
    </nav>
  );
}

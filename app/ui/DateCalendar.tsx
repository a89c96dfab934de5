import { autoUpdate, flip, offset, shift, size, useFloating } from "@floating-ui/react";
import { useEffect, useId, useLayoutEffect, useRef, useState } from "react";
import { addMonths, parseTimestamp } from "../dates/days";
import { monthWeeks, movedDay, weekStartOf } from "./calendar-grid";
import { Icon } from "./icons";
import { useOverlay } from "./overlays";

export interface DateCalendarProps {
  /** The chosen day, or "" for none: the calendar opens on it, else on today. */
  value: string;
  today: string;
  locale: string | undefined;
  anchor: Element | null;
  onPick: (day: string) => void;
  /** Closed by Escape ("escape", the field takes the caret back) or by leaving it ("away"). */
  onClose: (reason: "escape" | "away") => void;
}

const formats = new Map<string, Intl.DateTimeFormat>();
function format(locale: string | undefined, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = `${locale ?? ""}|${JSON.stringify(options)}`;
  let f = formats.get(key);
  if (!f) {
    f = new Intl.DateTimeFormat(locale, { ...options, timeZone: "UTC" });
    formats.set(key, f);
  }
  return f;
}

const dayName = (day: string, locale: string | undefined) =>
  format(locale, { weekday: "long", day: "numeric", month: "long", year: "numeric" }).format(
    parseTimestamp(day),
  );

/**
 * The calendar pop-up of a date field (overlay rank "picker"): a month grid with the
 * focus on one day. Arrows move by day and week, Page Up and Page Down by month (with
 * Shift by year), Home and End to the week's ends; Enter or Space chooses the day.
 * Placed against the field and kept inside the window.
 */
export function DateCalendar({ value, today, locale, anchor, onPick, onClose }: DateCalendarProps) {
  const headingId = useId();
  const [focused, setFocused] = useState(value || today);
  const weekStart = weekStartOf(locale);
  const weeks = monthWeeks(focused, weekStart);
  const root = useRef<HTMLDivElement | null>(null);
  const grid = useRef<HTMLTableElement | null>(null);
  const onCloseRef = useRef(onClose);
  useLayoutEffect(() => {
    onCloseRef.current = onClose;
  });
  useOverlay("picker", true, () => onCloseRef.current("escape"));

  const {
    refs: { setFloating, setReference },
    floatingStyles,
  } = useFloating({
    placement: "bottom-start",
    strategy: "fixed",
    middleware: [
      offset(4),
      flip({ padding: 8 }),
      shift({ padding: 8 }),
      size({
        padding: 8,
        apply({ availableHeight, elements }) {
          elements.floating.style.maxHeight = `${Math.max(availableHeight, 160)}px`;
        },
      }),
    ],
    whileElementsMounted: autoUpdate,
  });
  useLayoutEffect(() => {
    setReference(anchor);
  }, [anchor, setReference]);

  // The focused day takes the caret whenever it moves (the first time: on opening).
  useEffect(() => {
    grid.current?.querySelector<HTMLButtonElement>(`button[data-day="${focused}"]`)?.focus();
  }, [focused]);

  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (!target || root.current?.contains(target) || anchor?.contains(target)) return;
      onCloseRef.current("away");
    };
    document.addEventListener("pointerdown", onPress, true);
    return () => document.removeEventListener("pointerdown", onPress, true);
  }, [anchor]);

  const month = format(locale, { month: "long", year: "numeric" }).format(parseTimestamp(focused));
  const weekdays = weeks[0]!.map((day) => ({
    short: format(locale, { weekday: "short" }).format(parseTimestamp(day)),
    long: format(locale, { weekday: "long" }).format(parseTimestamp(day)),
  }));

  return (
    <div
      ref={(node) => {
        root.current = node;
        setFloating(node);
      }}
      role="dialog"
      aria-label="Choose date"
      className="layer layer-picker date-calendar"
      style={floatingStyles}
      onBlur={(event) => {
        const next = event.relatedTarget as Node | null;
        if (next && !root.current?.contains(next)) onCloseRef.current("away");
      }}
    >
      <div className="date-calendar-head">
        <button
          type="button"
          className="icon-button"
          aria-label="Previous month"
          onClick={() => setFocused((d) => addMonths(d, -1))}
        >
          <Icon name="cl" />
        </button>
        <span id={headingId} className="date-calendar-month" aria-live="polite">
          {month}
        </span>
        <button
          type="button"
          className="icon-button"
          aria-label="Next month"
          onClick={() => setFocused((d) => addMonths(d, 1))}
        >
          <Icon name="cr" />
        </button>
      </div>
      <table
        ref={grid}
        role="grid"
        aria-labelledby={headingId}
        className="date-calendar-grid"
        onKeyDown={(event) => {
          if (event.ctrlKey || event.metaKey || event.altKey) return;
          if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            onPick(focused);
            return;
          }
          const next = movedDay(focused, event.key, event.shiftKey, weekStart);
          if (next === null) return;
          event.preventDefault();
          setFocused(next);
        }}
      >
        <thead>
          <tr>
            {weekdays.map((w) => (
              <th key={w.long} scope="col" abbr={w.long}>
                {w.short}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {weeks.map((week) => (
            <tr key={week[0]}>
              {week.map((day) => {
                const outside = day.slice(0, 7) !== focused.slice(0, 7);
                return (
                  <td key={day} role="gridcell" aria-selected={day === value}>
                    <button
                      type="button"
                      data-day={day}
                      tabIndex={day === focused ? 0 : -1}
                      aria-label={dayName(day, locale)}
                      aria-current={day === today ? "date" : undefined}
                      className={outside ? "date-calendar-day is-outside" : "date-calendar-day"}
                      onClick={() => onPick(day)}
                    >
                      {Number(day.slice(8, 10))}
                    </button>
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
